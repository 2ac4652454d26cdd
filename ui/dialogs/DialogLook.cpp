#include "ui/dialogs/DialogLook.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QFontMetrics>
#include <QIcon>
#include <QLayout>
#include <QPushButton>
#include <QStyle>

namespace pellix::ui {

int CaptionWidth(const QWidget& dialog, const QString& title)
{
    if (title.isEmpty())
        return 0;
    QFont font = dialog.font();
    font.setBold(true);
    const int text = QFontMetrics(font).horizontalAdvance(title);
    // A quarter more for a larger title font, and room for the window icon,
    // the close box and the margins.
    const int buttons = 4 * dialog.style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, &dialog);
    return text + text / 4 + buttons;
}

void PlainButtons(QWidget& dialog)
{
    for (QDialogButtonBox* box : dialog.findChildren<QDialogButtonBox*>())
        for (QAbstractButton* button : box->buttons())
            button->setIcon(QIcon());
}

void FixDialogSize(QDialog& dialog, QSize designSize)
{
    // Flags change only before the dialog is first shown: setting them
    // hides a visible window.
    const Qt::WindowFlags flags = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                  Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                                  Qt::MSWindowsFixedSizeDialogHint;
    if (dialog.windowFlags() != flags && !dialog.isVisible())
        dialog.setWindowFlags(flags);
    dialog.setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    if (QLayout* layout = dialog.layout())
        layout->invalidate();
    QSize size = designSize.expandedTo(dialog.sizeHint()).expandedTo(dialog.minimumSizeHint());
    size.setWidth(qMax(size.width(), CaptionWidth(dialog, dialog.windowTitle())));
    dialog.setFixedSize(size);
}

} // namespace pellix::ui
