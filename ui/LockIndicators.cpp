#include "ui/LockIndicators.h"

#include <QApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QStatusBar>

#if QT_CONFIG(xcb)
#include <QtGui/qguiapplication_platform.h>
#include <dlfcn.h>
#endif

namespace pellix::ui {

#if QT_CONFIG(xcb)
namespace {

// libX11 is already in the process when Qt runs on X11; it is looked up at
// run time so that Pellix links no X library of its own.
using AtomT = unsigned long;
using InternAtomFn = AtomT (*)(Display*, const char*, int);
using GetNamedIndicatorFn = int (*)(Display*, AtomT, int*, int*, void*, int*);

struct XkbCalls {
    InternAtomFn internAtom = nullptr;
    GetNamedIndicatorFn getNamedIndicator = nullptr;
};

const XkbCalls& xkbCalls()
{
    static const XkbCalls calls = [] {
        XkbCalls c;
        void* lib = dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
        if (!lib)
            return c;
        c.internAtom = reinterpret_cast<InternAtomFn>(dlsym(lib, "XInternAtom"));
        c.getNamedIndicator = reinterpret_cast<GetNamedIndicatorFn>(dlsym(lib, "XkbGetNamedIndicator"));
        return c;
    }();
    return calls;
}

std::optional<bool> namedIndicator(Display* display, const char* name)
{
    const XkbCalls& x = xkbCalls();
    const AtomT atom = x.internAtom(display, name, 1);
    if (atom == 0)
        return std::nullopt;
    int index = 0;
    int state = 0;
    if (!x.getNamedIndicator(display, atom, &index, &state, nullptr, nullptr))
        return std::nullopt;
    return state != 0;
}

} // namespace
#endif

std::optional<LockStates> ReadLockStates()
{
#if QT_CONFIG(xcb)
    auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    if (!app)
        return std::nullopt;
    auto* x11 = app->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !x11->display())
        return std::nullopt;
    const XkbCalls& x = xkbCalls();
    if (!x.internAtom || !x.getNamedIndicator)
        return std::nullopt;
    Display* d = x11->display();
    auto caps = namedIndicator(d, "Caps Lock");
    auto num = namedIndicator(d, "Num Lock");
    auto scroll = namedIndicator(d, "Scroll Lock");
    if (!caps && !num && !scroll)
        return std::nullopt;
    return LockStates{caps.value_or(false), num.value_or(false), scroll.value_or(false)};
#else
    return std::nullopt;
#endif
}

LockIndicators::LockIndicators(QStatusBar* bar) : QObject(bar)
{
    auto make = [bar](const char* text) {
        auto* label = new QLabel(bar);
        label->setAlignment(Qt::AlignCenter);
        label->setMinimumWidth(label->fontMetrics().horizontalAdvance(QString::fromLatin1(text)) + 8);
        label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        bar->addPermanentWidget(label);
        return label;
    };
    m_caps = make("CAP");
    m_num = make("NUM");
    m_scroll = make("SCRL");
    m_available = ReadLockStates().has_value();
    for (QLabel* l : {m_caps, m_num, m_scroll})
        l->setVisible(m_available);
    if (m_available) {
        qApp->installEventFilter(this);
        refresh();
    }
}

LockIndicators::~LockIndicators()
{
    if (m_available && qApp)
        qApp->removeEventFilter(this);
}

void LockIndicators::refresh()
{
    const std::optional<LockStates> s = ReadLockStates();
    m_caps->setText(s && s->caps ? QStringLiteral("CAP") : QString());
    m_num->setText(s && s->num ? QStringLiteral("NUM") : QString());
    m_scroll->setText(s && s->scroll ? QStringLiteral("SCRL") : QString());
}

bool LockIndicators::eventFilter(QObject* watched, QEvent* event)
{
    // The lock keys change state on their release; a window that comes back
    // to the front may have missed changes made elsewhere.
    if ((event->type() == QEvent::KeyRelease && watched->isWidgetType()) ||
        (event->type() == QEvent::ApplicationStateChange))
        refresh();
    return false;
}

} // namespace pellix::ui
