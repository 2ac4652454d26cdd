#include "ui/MessageBoxReporter.h"

#include "base/TextDecode.h"
#include "ui/dialogs/DialogLook.h"

#include <QMessageBox>
#include <QWidget>

namespace pellix::ui {

void MessageBoxReporter::showMessage(WindowHandle owner, std::string_view caption, std::string_view text)
{
    QMessageBox box(QMessageBox::NoIcon, QString::fromStdString(DecodeForDisplay(caption)),
                    QString::fromStdString(DecodeForDisplay(text)), QMessageBox::Ok, static_cast<QWidget*>(owner));
    // Texts carry paths and search strings as typed: never let them turn into markup.
    box.setTextFormat(Qt::PlainText);
    PlainButtons(box);
    box.exec();
}

Reporter& messageBoxReporter()
{
    static MessageBoxReporter reporter;
    return reporter;
}

} // namespace pellix::ui
