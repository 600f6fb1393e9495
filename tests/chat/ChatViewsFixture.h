// Conversations for the thread's views: what the stand-in answers for the user's chat with
// one colleague, set up by the view tests and the screenshots.
#pragma once

#include "DemoState.h"
#include "StandinServer.h"

#include <QDateTime>
#include <QVariantList>
#include <QVariantMap>

#include <algorithm>

namespace chatviewstest {

/// The conversation of `me` with `peer` becomes `messages`: [{mine, body, minutesAgo,
/// voice, unread}], oldest first. Messages are read unless marked unread.
inline void converse(sovra::standin::StandinServer &server, const QString &me, const QString &peer,
                     const QVariantList &messages)
{
    auto &st = server.state();
    st.chat.erase(std::remove_if(st.chat.begin(), st.chat.end(),
                                 [&](const sovra::standin::ChatMessage &m) {
                                     return (m.from == me && m.to == peer) || (m.from == peer && m.to == me);
                                 }),
                  st.chat.end());
    for (const QVariant &v : messages) {
        const QVariantMap m = v.toMap();
        sovra::standin::ChatMessage out;
        out.id = st.nextId("chat");
        const bool mine = m.value(QStringLiteral("mine")).toBool();
        out.from = mine ? me : peer;
        out.to = mine ? peer : me;
        out.body = m.value(QStringLiteral("body")).toString();
        out.createdAt = QDateTime::currentDateTimeUtc().addSecs(-60LL * m.value(QStringLiteral("minutesAgo")).toInt());
        out.read = !m.value(QStringLiteral("unread")).toBool();
        if (m.value(QStringLiteral("voice")).toBool()) {
            out.kind = QStringLiteral("voice");
            const auto recording = st.demoVoice(m.value(QStringLiteral("durationMs"), 3000).toInt());
            out.durationMs = recording.durationMs;
            out.audio = recording.audio;
            out.audioMime = recording.mime;
        }
        st.chat << out;
    }
}

} // namespace chatviewstest
