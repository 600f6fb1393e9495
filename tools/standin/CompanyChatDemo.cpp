/*
 * Builds the long demo conversation between the two staff addresses and appends it to st.chat. It
 * first lays out the message times in local time, oldest first: spread over earlier days, at fixed
 * hours yesterday and evenly spaced across today. It then turns each time into a message whose
 * sender follows a fixed index pattern. Chosen indices become voice messages that take their
 * recordings from DemoState, and the others cycle through a fixed set of text lines. Ids come from
 * st.nextId("chat") in the same loop, so ids rise with time.
 */
#include "CompanyChatDemo.h"

#include "DemoState.h"

#include <QDate>
#include <QStringList>
#include <QTime>

namespace sovra::standin {

namespace {

const QStringList &lines()
{
    // Built once on first use; message bodies pick from it by index modulo its size, which is 30.
    static const QStringList all = {
        QStringLiteral("Sabahınız xeyir! Bu gün ofisdəyəm."),
        QStringLiteral("Əmək haqqı cədvəlini yoxladınmı?"),
        QStringLiteral("Bəli, iki düzəliş var, sənə göndərirəm."),
        QStringLiteral("Yeni işçinin sənədləri tamamdır."),
        QStringLiteral("Müqavilənin surətini arxivə qoydum."),
        QStringLiteral("Sabah saat 10-da görüşə gələ bilərsən?"),
        QStringLiteral("Olar, təsdiqləyirəm."),
        QStringLiteral("Məzuniyyət ərizəsini imzaya verdim."),
        QStringLiteral("Hesab-faktura hələ gəlməyib."),
        QStringLiteral("Təchizatçıya zəng etdim, sabah göndərəcəklər."),
        QStringLiteral("Nərimanov obyektinin xərc hesabatı hazırdır."),
        QStringLiteral("Çox sağ ol!"),
        QStringLiteral("Kadrlar bölməsinə yeni forma lazımdır."),
        QStringLiteral("Şablonu sənə mail ilə atdım."),
        QStringLiteral("Aylıq hesabatı cümə gününə qədər bitirək."),
        QStringLiteral("Razıyam. Mən rəqəmləri yoxlayaram."),
        QStringLiteral("Elvinin ezamiyyə xərcləri barədə sualım var."),
        QStringLiteral("Qəbzlər çatmır, ondan istəyərəm."),
        QStringLiteral("Bu gün bir az gec gələcəyəm."),
        QStringLiteral("Problem deyil."),
        QStringLiteral("Bank çıxarışını yüklədim."),
        QStringLiteral("Vergi bəyannaməsinin son tarixi nə vaxtdır?"),
        QStringLiteral("Ayın 20-si. Hər şey qaydasındadır."),
        QStringLiteral("Yeni ofis stulları gəldi 🙂"),
        QStringLiteral("Nəhayət! Köhnələr çox narahat idi."),
        QStringLiteral("Sığorta şirkətindən cavab gəldi, uzadırlar."),
        QStringLiteral("Mən də eşitdim. Sənədləri hazırlayım?"),
        QStringLiteral("Hə, zəhmət olmasa."),
        QStringLiteral("Günortadan sonra iclas olacaq, unutma."),
        QStringLiteral("Yadımdadır, təqdimatı hazırlayıram."),
    };
    return all;
}

QDateTime at(const QDate &day, int hour, int minute)
{
    return QDateTime(day, QTime(hour, minute), Qt::LocalTime);
}

} // namespace

void addLongCompanyThread(DemoState &st, const QDateTime &now)
{
    const QDateTime local = now.toLocalTime();
    const QDate today = local.date();
    const QDateTime midnight = today.startOfDay(Qt::LocalTime);

    // Oldest first: the message times, and which of them are voice messages (one of which,
    // yesterday's second, lost its recording).
    QList<QDateTime> times;
    constexpr int todayCount = 6, yesterdayCount = 5;
    // With kLongThreadSize 200 this is 200 - 6 - 5 = 189 messages before yesterday.
    constexpr int earlier = kLongThreadSize - todayCount - yesterdayCount;
    constexpr int firstDay = 92, lastDay = 2;
    int previousDay = -1, ofDay = 0;
    for (int i = 0; i < earlier; ++i) {
        // Spreads the 189 messages over the 91 days from 92 to 2 days ago, about two per day: i =
        // 0 gives 92, and i = 188 gives 92 - 188*91/189 = 92 - 90 = 2.
        const int daysAgo = firstDay - i * (firstDay - lastDay + 1) / earlier;
        // Counts earlier messages on the same day so each later one moves 97 minutes on from
        // 09:00.
        ofDay = daysAgo == previousDay ? ofDay + 1 : 0;
        previousDay = daysAgo;
        // For example, i = 0 gives 540 minutes (09:00), and the second message of a day with i = 1
        // gives 540 + 97 + 13 = 650 (10:50).
        const int minutes = 9 * 60 + ofDay * 97 + (i * 13) % 40;
        times << at(today.addDays(-daysAgo), minutes / 60, minutes % 60);
    }
    for (const auto &[h, m] : {std::pair{10, 5}, {11, 40}, {14, 20}, {16, 45}, {18, 30}})
        times << at(today.addDays(-1), h, m);
    // Today's messages fall between midnight and now, whatever the hour.
    const qint64 elapsed = qMax<qint64>(midnight.secsTo(local), todayCount + 1);
    for (int k = 1; k <= todayCount; ++k)
        times << midnight.addSecs(elapsed * k / (todayCount + 1));

    // Indices 0–188 are earlier days, 189–193 yesterday and 194–199 today, so 190 is yesterday's
    // second message and 196 is today's third.
    const int missingRecording = earlier + 1;
    const int todaysVoice = earlier + yesterdayCount + 2;
    for (int i = 0; i < times.size(); ++i) {
        ChatMessage msg;
        msg.id = st.nextId("chat");
        // Gives irregular runs of each speaker: indices 0 to 6 come out B, A, B, A, A, A, A.
        const bool fromA = ((i / 2) + (i % 3 == 0 ? 1 : 0)) % 2 == 0;
        msg.from = fromA ? kLongThreadA : kLongThreadB;
        msg.to = fromA ? kLongThreadB : kLongThreadA;
        msg.createdAt = times[i].toUTC();
        msg.read = true;
        // Besides the two chosen indices, every index with i % 17 == 5 (5, 22, 39 …) is a voice
        // message.
        const bool voice = i % 17 == 5 || i == missingRecording || i == todaysVoice;
        if (voice) {
            msg.kind = QStringLiteral("voice");
            // The missing recording keeps kind "voice" with no audio, so the thread route gives it
            // a null audio_url.
            if (i != missingRecording) {
                // Asks for 2000 to 10999 ms; for i = 5 that is 2000 + 3500 = 5500 ms.
                const DemoState::DemoVoice recording = st.demoVoice(2000 + (i * 700) % 9000);
                msg.durationMs = recording.durationMs;
                msg.audio = recording.audio;
                msg.audioMime = recording.mime;
            }
        } else {
            // Since 7 and 30 share no factor, every run of 30 messages uses each line once.
            msg.body = lines().at((i * 7) % lines().size());
        }
        st.chat << msg;
    }
}

} // namespace sovra::standin
