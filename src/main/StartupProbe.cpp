#include "StartupProbe.h"

#include "FirstFrameFonts.h"

#include "features/inbox/StartupGate.h"
#include "features/mail/MailListViewModel.h"
#include "features/people/PeoplePhotos.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QQuickItem>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <vector>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace sovra {

namespace {

/// People's photos whose requests wait for the start-up gate: the cache's own requests are
/// its posted events, which are held and sent again once the gate opens.
class GatedPeoplePhotos : public PeoplePhotos {
public:
    explicit GatedPeoplePhotos(state::Ref ref) : PeoplePhotos(ref)
    {
        state::Container *c = &ref.container();
        m_open = c->read(startupSettledProvider);
        m_gate = c->listen(startupSettledProvider, [this, c] {
            if (!c->read(startupSettledProvider) || m_open)
                return;
            m_open = true;
            for (const QEvent::Type type : std::exchange(m_held, {}))
                QCoreApplication::postEvent(this, new QEvent(type), Qt::HighEventPriority);
        });
    }

protected:
    bool event(QEvent *event) override
    {
        if (!m_open && event->type() >= QEvent::User) {
            m_held.push_back(event->type());
            return true;
        }
        return PeoplePhotos::event(event);
    }

private:
    bool m_open = true;
    std::vector<QEvent::Type> m_held;
    state::Subscription m_gate;
};

QQuickItem *findItem(QQuickItem *item, const QString &name, bool prefix = false)
{
    if (!item)
        return nullptr;
    const QString own = item->objectName();
    if (prefix ? own.startsWith(name) : own == name)
        return item;
    for (QQuickItem *child : item->childItems())
        if (QQuickItem *found = findItem(child, name, prefix))
            return found;
    return nullptr;
}

qint64 residentKib()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    return -1;
}

} // namespace

void StartupProbe::holdPhotos(state::Container &container)
{
    container.set(startupSettledProvider, false);
    container.overrideWith(peoplePhotosProvider,
                           [](state::Ref ref) -> std::shared_ptr<PeoplePhotos> { return std::make_shared<GatedPeoplePhotos>(ref); });
}

StartupProbe::StartupProbe(QQuickWindow *window, state::Container &container, Exit exit)
    : m_window(window), m_container(&container), m_exit(exit)
{
    if (!window) {
        settle();
        return;
    }
    connect(window, &QQuickWindow::afterAnimating, this, &StartupProbe::onAnimating, Qt::DirectConnection);
    // Counted where the frames are swapped (on the render thread when the scene graph has
    // one); the frame waited for is told to this thread. The benchmark's end is taken right
    // there, as the floor takes its own: a call queued to this thread would also count
    // whatever the interface thread had queued before the frame.
    connect(
        window, &QQuickWindow::frameSwapped, this,
        [this] {
            const int n = ++m_swapped;
            int want = m_waitFor.load();
            if (want > 0 && n >= want && m_waitFor.compare_exchange_strong(want, 0)) {
                if (m_exit == Exit::rows)
                    finish();
                QMetaObject::invokeMethod(this, &StartupProbe::onSwapped, Qt::QueuedConnection);
            }
        },
        Qt::DirectConnection);
    window->update();
}

void StartupProbe::onAnimating()
{
    ++m_started;
    if (m_stage == Stage::done || m_waitFor.load() > 0)
        return;
    const bool shown = m_stage == Stage::content ? contentShown() : messageShown();
    if (shown)
        m_waitFor.store(m_started);
}

void StartupProbe::onSwapped()
{
    if (m_stage == Stage::content) {
        if (m_exit == Exit::rows) {
            finish();
            return;
        }
        settle();
        if (m_exit == Exit::message) {
            m_stage = Stage::message;
            if (QQuickItem *list = findItem(m_window->contentItem(), QStringLiteral("mailList:"), true))
                QMetaObject::invokeMethod(list, "activate", Q_ARG(QVariant, 0), Q_ARG(QVariant, QStringLiteral("tap")));
            m_window->update();
            return;
        }
        m_stage = Stage::done;
        disconnect(m_window, nullptr, this, nullptr);
        return;
    }
    if (m_stage == Stage::message)
        finish();
}

bool StartupProbe::contentShown()
{
    QQuickItem *root = findItem(m_window->contentItem(), QStringLiteral("root"));
    const QString key = root ? root->property("currentKey").toString() : QString();
    if (key.isEmpty() || key == u"splash")
        return false;
    if (!m_sinceView.isValid()) {
        m_sinceView.start();
        // An inbox that never settles (a service that does not answer) opens the gate anyway.
        if (m_exit == Exit::none)
            QTimer::singleShot(5000, this, [this] {
                if (m_stage == Stage::content) {
                    settle();
                    m_stage = Stage::done;
                }
            });
    }
    if (key != u"inbox")
        return true;
    QQuickItem *list = findItem(root, QStringLiteral("mailList:"), true);
    if (!list)
        return m_exit == Exit::none && findItem(root, QStringLiteral("scheduledListScreen")) != nullptr;
    QObject *vm = list->property("mailList").value<QObject *>();
    if (!vm)
        return false;
    const int rows = vm->property("count").toInt();
    if (m_exit != Exit::none)
        return rows > 0;
    const int view = vm->property("view").toInt();
    return rows > 0 || (view == MailListViewModel::List && !vm->property("loading").toBool())
           || view == MailListViewModel::Error;
}

bool StartupProbe::messageShown()
{
    QQuickItem *reader = findItem(m_window->contentItem(), QStringLiteral("reader"));
    QObject *model = reader ? reader->property("reader").value<QObject *>() : nullptr;
    return model && model->property("present").toBool();
}

void StartupProbe::settle()
{
    if (!m_container || m_container->read(startupSettledProvider))
        return;
    m_container->set(startupSettledProvider, true);
    if (m_window)
        FirstFrameFonts::remember(FirstFrameFonts::of(m_window->contentItem()));
#ifdef __GLIBC__
    // What the start left free (the views' compilation, the cached rows' decoding, the
    // trusted roots' parsing on their thread) goes back to the system, from every thread's
    // heap, once the first frame with content is shown.
    malloc_trim(0);
#endif
}

void StartupProbe::finish()
{
    std::printf("sovra-bench rss-kib=%lld\n", static_cast<long long>(residentKib()));
    std::fflush(stdout);
    // The measurement ends here; nothing of the shutdown belongs to it.
    std::_Exit(0);
}

} // namespace sovra
