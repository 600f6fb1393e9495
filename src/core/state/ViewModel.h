// The base of the typed objects that views bind to.
//
// A view creates its view model (a QML_ELEMENT) on the application's container, or a
// test creates one on a container of its own. The view model listens to the holders it
// needs and ends those subscriptions when it goes away, so a holder with autoDispose
// goes away with the last view that showed it.
#pragma once

#include "core/state/Container.h"

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <vector>

namespace sovra::state {

class ViewModel : public QObject {
    Q_OBJECT
    // Known to the QML compiler as the base of every view model, so that bindings to a view
    // model's properties are compiled to C++. View models name it in full
    // (`public sovra::state::ViewModel`): the type tools match base classes by the name
    // written in the class declaration.
    QML_ANONYMOUS
public:
    /// On `container`: the application's for views (`Container::app()`), a test's own in
    /// tests. Without one (a view made before start-up) it stays detached and empty.
    ViewModel(Container *container, QObject *parent);
    ~ViewModel() override;

    /// False only when there was no container to work on (a view made before start-up).
    bool attached() const { return !m_container.isNull(); }

protected:
    /// Calls `onChange` after every change of the holder's value, as long as this view
    /// model lives. The holder is built now if it was not.
    template<class P>
    void follow(const P &provider, std::function<void()> onChange)
    {
        if (m_container)
            m_subscriptions.push_back(m_container->listen(provider, std::move(onChange)));
    }
    /// Hears of changes of a holder that exists, without building it or keeping it built
    /// (`Container::observe`).
    void observe(const ProviderBase &provider, std::function<void()> onChange)
    {
        if (m_container)
            m_subscriptions.push_back(m_container->observe(provider, std::move(onChange)));
    }
    template<class P>
    auto read(const P &provider) const -> decltype(auto)
    {
        return m_container->read(provider);
    }
    /// An asynchronous holder's value as far as it is held for the current identity
    /// (`currentValue`).
    template<class P>
    auto current(const P &provider, Reading how = Reading::build) const
    {
        return currentValue(*m_container, provider, how);
    }
    template<class P>
    auto notifier(const P &provider) const
    {
        return m_container->notifier(provider);
    }

private:
    QPointer<Container> m_container;
    std::vector<Subscription> m_subscriptions;
};

} // namespace sovra::state
