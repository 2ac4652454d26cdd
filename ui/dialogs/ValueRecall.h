// Earlier values offered in an edit of a prompt. The edit still opens as it
// did (empty); Down puts the most recent earlier value in, further Down and
// Up walk the list (Up past the first gives back what was typed), and
// Alt+Down or the arrow at the edit's end drops the whole list down. A
// multi-line edit, where Down moves the caret, walks with Ctrl+Down/Ctrl+Up.
#pragma once

#include <QObject>
#include <QStringList>

class QCompleter;
class QWidget;

namespace pellix::ui {

class ValueRecall final : public QObject {
    Q_OBJECT
public:
    // `edit` is a QLineEdit or a QPlainTextEdit; values newest first.
    ValueRecall(QWidget* edit, const QStringList& values, Qt::KeyboardModifiers walkModifiers);

    // The shown value's place in the list, -1 for the typed text.
    int position() const { return m_pos; }
    void showList();
    QCompleter* completer() const { return m_completer; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void walk(int step);
    void show(int pos);
    QString text() const;
    void setText(const QString& text);

    QWidget* m_edit;
    QStringList m_values;
    Qt::KeyboardModifiers m_walkModifiers;
    QCompleter* m_completer;
    int m_pos = -1;
    QString m_typed;
};

} // namespace pellix::ui
