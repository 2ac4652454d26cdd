/*
 * Attaches earlier values to a line or plain-text edit. A QCompleter popup lists the values, and
 * an event filter on the edit turns Alt+Down into opening the popup and Down/Up with the walk
 * modifiers into stepping through the list. m_pos records which value is shown, with -1 meaning
 * the user's own text; show saves that text in m_typed on leaving it and restores it on coming
 * back. Highlights and activations in the popup go through the same show, so the popup and the
 * keys share one position.
 */
#include "ui/dialogs/ValueRecall.h"

#include <QAbstractItemView>
#include <QAction>
#include <QCompleter>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStringListModel>
#include <QStyle>

namespace pellix::ui {

ValueRecall::ValueRecall(QWidget* edit, const QStringList& values, Qt::KeyboardModifiers walkModifiers)
    : QObject(edit), m_edit(edit), m_values(values), m_walkModifiers(walkModifiers)
{
    // The list shows each value on one line; the edit gets it whole.
    QStringList shown;
    // v is a copy, so m_values keeps the line ends. For example "a\r\nb" is listed as "a b" but
    // put into the edit whole. Rows stay one-to-one with m_values, so a row number can serve as a
    // position.
    for (QString v : values)
        shown << v.replace(QLatin1String("\r\n"), QLatin1String(" ")).replace(QLatin1Char('\n'), QLatin1Char(' '));
    m_completer = new QCompleter(new QStringListModel(shown, this), this);
    m_completer->setWidget(edit);
    // Unfiltered mode lists every value whatever has been typed, which keeps popup rows equal to
    // positions in m_values.
    m_completer->setCompletionMode(QCompleter::UnfilteredPopupCompletion);
    m_completer->setMaxVisibleItems(10);
    auto pick = [this](const QModelIndex& index) {
        if (index.isValid())
            show(index.row());
    };
    // Reacting to highlighted as well as activated means that merely moving through the popup
    // already puts the value into the edit.
    connect(m_completer, qOverload<const QModelIndex&>(&QCompleter::highlighted), this, pick);
    connect(m_completer, qOverload<const QModelIndex&>(&QCompleter::activated), this, pick);
    edit->installEventFilter(this);
    if (auto* line = qobject_cast<QLineEdit*>(edit)) {
        // Only a QLineEdit gets the trailing arrow; a QPlainTextEdit relies on Alt+Down.
        QAction* drop = line->addAction(edit->style()->standardIcon(QStyle::SP_ArrowDown), QLineEdit::TrailingPosition);
        drop->setToolTip(QStringLiteral("Earlier values (Alt+Down)"));
        connect(drop, &QAction::triggered, this, &ValueRecall::showList);
    }
}

void ValueRecall::showList()
{
    // The prefix is cleared so the whole list drops down. The current value, if any, is then
    // preselected.
    m_completer->setCompletionPrefix(QString());
    m_completer->complete();
    if (m_pos >= 0)
        m_completer->popup()->setCurrentIndex(m_completer->completionModel()->index(m_pos, 0));
}

bool ValueRecall::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_edit && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // The keypad modifier is dropped so that arrows on the numeric keypad act like the main
        // ones.
        const Qt::KeyboardModifiers mods = key->modifiers() & ~Qt::KeypadModifier;
        // Alt+Down is tested before the walk keys. Returning true keeps the key from the edit, so
        // the caret does not move.
        if (key->key() == Qt::Key_Down && mods == Qt::AltModifier) {
            showList();
            return true;
        }
        // The modifiers must match exactly. With Ctrl as the walk modifier, Ctrl+Shift+Down
        // reaches the edit unchanged.
        if ((key->key() == Qt::Key_Down || key->key() == Qt::Key_Up) && mods == m_walkModifiers) {
            walk(key->key() == Qt::Key_Down ? 1 : -1);
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

void ValueRecall::walk(int step)
{
    // The position is clamped to [-1, size-1]. With 3 values, Down from -1 gives 0, and further
    // Downs stop at 2. Up from 0 gives -1 (the typed text). With no values the range is only -1,
    // so nothing changes.
    const int pos = std::clamp(m_pos + step, -1, int(m_values.size()) - 1);
    if (pos != m_pos)
        show(pos);
}

void ValueRecall::show(int pos)
{
    // The typed text is saved only on leaving -1, so walking between earlier values never
    // overwrites it.
    if (m_pos < 0 && pos >= 0)
        m_typed = text();
    m_pos = pos;
    setText(pos < 0 ? m_typed : m_values[pos]);
}

QString ValueRecall::text() const
{
    if (auto* line = qobject_cast<QLineEdit*>(m_edit))
        return line->text();
    if (auto* plain = qobject_cast<QPlainTextEdit*>(m_edit))
        return plain->toPlainText();
    // Any other widget type reads as empty, and setText leaves it untouched.
    return {};
}

void ValueRecall::setText(const QString& text)
{
    if (auto* line = qobject_cast<QLineEdit*>(m_edit)) {
        line->setText(text);
    } else if (auto* plain = qobject_cast<QPlainTextEdit*>(m_edit)) {
        QString t = text;
        // CR LF becomes LF before the text is set. The caret then goes to the end of the value.
        t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
        plain->setPlainText(t);
        plain->moveCursor(QTextCursor::End);
    }
}

} // namespace pellix::ui
