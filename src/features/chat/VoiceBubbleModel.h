// The view model of one voice bubble (QML `VoiceBubbleModel`): whether its recording is
// downloading, the played fraction and the length label, and the tap that opens it.
#pragma once

#include "core/api/models/PeopleRecords.h"
#include "core/state/ViewModel.h"

#include <QPointer>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <QCoroQmlTask>

#include <chrono>

namespace sovra {

class VoicePlayer;

class VoiceBubbleModel : public sovra::state::ViewModel {
    Q_OBJECT
    QML_ELEMENT
    /// The voice ChatMessage.
    Q_PROPERTY(QVariant message READ message WRITE setMessage NOTIFY messageChanged)
    /// The token of the default download (text), or undefined.
    Q_PROPERTY(QVariant token READ token WRITE setToken NOTIFY tokenChanged)
    /// A VoiceLoader used instead of the default download, or undefined.
    Q_PROPERTY(QVariant loader READ loader WRITE setLoader NOTIFY loaderChanged)
    /// This message's recording is being downloaded.
    Q_PROPERTY(bool loading READ loading NOTIFY playbackChanged)
    /// This message plays inside the application (never on this platform).
    Q_PROPERTY(bool playing READ playing NOTIFY playbackChanged)
    /// The played fraction, 0 to 1.
    Q_PROPERTY(double progress READ progress NOTIFY playbackChanged)
    /// The position while it is above zero, else the message's length ("0:04").
    Q_PROPERTY(QString lengthText READ lengthText NOTIFY playbackChanged)
public:
    explicit VoiceBubbleModel(QObject *parent = nullptr) : VoiceBubbleModel(state::Container::app(), parent) {}
    explicit VoiceBubbleModel(state::Container &container, QObject *parent = nullptr)
        : VoiceBubbleModel(&container, parent) {}
    ~VoiceBubbleModel() override;

    QVariant message() const { return QVariant::fromValue(m_message); }
    void setMessage(const QVariant &message);
    QVariant token() const { return m_token; }
    void setToken(const QVariant &token);
    QVariant loader() const { return m_loader; }
    void setLoader(const QVariant &loader);

    bool loading() const { return m_loading; }
    bool playing() const { return m_playing; }
    double progress() const;
    QString lengthText() const;

    /// Opens the recording; a failure is also shown in the application's snack bar while
    /// the bubble is shown.
    Q_INVOKABLE QCoro::QmlTask toggle();

    /// The position shown for a report of the player: nothing plays inside the application
    /// here, so a report of 200 ms or more is taken back to zero.
    static std::chrono::milliseconds shownPosition(std::chrono::milliseconds reported);

signals:
    void messageChanged();
    void tokenChanged();
    void loaderChanged();
    void playbackChanged();

private:
    VoiceBubbleModel(state::Container *container, QObject *parent);
    void sync();

    QPointer<state::Container> m_container;
    std::shared_ptr<VoicePlayer> m_player;
    ChatMessage m_message;
    QVariant m_token;
    QVariant m_loader;
    bool m_loading = false;
    bool m_playing = false;
    std::chrono::milliseconds m_position{0};
};

} // namespace sovra
