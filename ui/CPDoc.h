// The document: it carries nothing but the title that the main window shows
// in its caption. Nothing ever marks it modified, so closing never asks to save.
#pragma once

#include <QObject>
#include <QString>

namespace pellix {

class CPDoc : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    void SetTitle(const QString& title);
    const QString& GetTitle() const { return m_title; }

signals:
    void titleChanged(const QString& title);

private:
    QString m_title;
};

} // namespace pellix
