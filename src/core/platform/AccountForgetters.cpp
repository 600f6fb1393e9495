#include "AccountForgetters.h"

#include <QDebug>

#include <exception>
#include <vector>

namespace sovra {

namespace {

// Filled by static initialisers before main, read afterwards on the interface thread only.
std::vector<AccountForgetter> &forgetters()
{
    static std::vector<AccountForgetter> list;
    return list;
}

} // namespace

bool registerAccountForgetter(AccountForgetter forget)
{
    if (forget)
        forgetters().push_back(std::move(forget));
    return true;
}

void forgetAccountData(state::Container &container, const QString &email)
{
    for (const AccountForgetter &forget : forgetters()) {
        try {
            forget(container, email);
        } catch (const std::exception &e) {
            qWarning("a mailbox's local data was not removed: %s", e.what());
        } catch (...) {
            qWarning("a mailbox's local data was not removed");
        }
    }
}

} // namespace sovra
