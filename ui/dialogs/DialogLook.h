// How Pellix's dialogs look, in one place: buttons without icons whatever
// the desktop style says, and form dialogs of a fixed size that shows the
// whole caption and every label.
#pragma once

#include <QSize>
#include <QString>

class QDialog;
class QWidget;

namespace pellix::ui {

// The width a title bar needs to show `title` whole beside its buttons.
// Window managers draw titles in a bold face, often a little larger.
int CaptionWidth(const QWidget& dialog, const QString& title);

// Drops the icons some desktop styles put on a button box's standard
// buttons, so OK looks the same in every dialog.
void PlainButtons(QWidget& dialog);

// Gives `dialog` a fixed size: its design size, made larger only where the
// layout or the caption needs more. It cannot be resized or maximised.
// Called again after the texts change (a prompt's caption and labels).
void FixDialogSize(QDialog& dialog, QSize designSize);

} // namespace pellix::ui
