// The long staff conversation of the demo: what the manager reads in the company's team
// chats when a thread has more than one page.
#pragma once

#include <QDateTime>
#include <QString>

namespace sovra::standin {

class DemoState;

/// The demo conversation's two people ("a" is the lower address, as the chat overview
/// orders a pair).
inline const QString kLongThreadA = QStringLiteral("aysel@nurlan-tikinti.az");
inline const QString kLongThreadB = QStringLiteral("leyla@nurlan-tikinti.az");
/// How many messages it holds.
inline constexpr int kLongThreadSize = 200;

/// Adds the conversation of kLongThreadA and kLongThreadB: kLongThreadSize messages over the
/// three months up to `now`, oldest first, the last ones of them today and yesterday (in the
/// stand-in's local time), with voice messages among them and one voice message whose
/// recording is missing. Every message is read, so no unread count changes.
void addLongCompanyThread(DemoState &st, const QDateTime &now);

} // namespace sovra::standin
