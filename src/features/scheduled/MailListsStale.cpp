/*
 * Defines the revision counters, each starting at 0, and the two functions that bump them. A bump
 * reads the counter from the container and sets it one higher.
 */
#include "MailListsStale.h"

namespace sovra {

const state::Family<state::StateProvider<int>, QString> mailListRevisionProvider(
    QStringLiteral("mailListRevisionProvider"), [](const QString &name, const QString &key) {
        // Example: the key "sent" gives the counter named "mailListRevisionProvider(sent)".
        return std::make_unique<state::StateProvider<int>>(name + QLatin1Char('(') + key + QLatin1Char(')'),
                                                           [](state::Ref) { return 0; });
    });

const state::StateProvider<int> folderListRevisionProvider(QStringLiteral("folderListRevisionProvider"),
                                                           [](state::Ref) { return 0; });

void markMailListStale(state::Container &container, const QString &folderKey)
{
    const state::StateProvider<int> &counter = mailListRevisionProvider(folderKey);
    // Each call changes the value, so every watcher rebuilds even when nothing else in the
    // container changed.
    container.set<int>(counter, container.read(counter) + 1);
}

void markFolderListStale(state::Container &container)
{
    container.set<int>(folderListRevisionProvider, container.read(folderListRevisionProvider) + 1);
}

} // namespace sovra
