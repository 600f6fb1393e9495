// The record button's gesture: pointer events in, the thread's operations out.
//
// Without text in the field the button records: a press starts, a release finishes, a
// slide up of more than 80 px (staying within 55 px to the left) locks the recording so that
// it goes on hands-free, a slide left of more than 110 px drops it. A locked recording is
// finished by a tap (up within 24 px of its down). Only one pointer is followed; a second
// one is ignored. With text in the field only a tap counts, and it sends.
//
// `reduceRecordGesture` is the whole rule as a pure function; `RecordGesture` (QML) holds
// its state and turns the actions into signals.
#pragma once

#include <QList>
#include <QObject>
#include <QPointF>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace sovra {

/// Offsets are logical pixels from where the pointer went down; x grows to the right and
/// y downwards, so a slide left is negative x and a slide up negative y.
namespace recordgesture {
constexpr double kLockUp = 80;        ///< up beyond this locks...
constexpr double kLockMaxLeft = 55;   ///< ...unless the pointer is this far to the left or more
constexpr double kCancelLeft = 110;   ///< left beyond this drops the recording
constexpr double kTapSlop = 24;       ///< a locked recording's tap ends this close to its down
} // namespace recordgesture

struct RecordGestureState {
    /// The pointer being followed; none when idle.
    std::optional<int> pointer;
    /// That pointer's position when it went down.
    QPointF origin;
    /// The gesture has already locked or dropped the recording.
    bool handled = false;
    /// With text: the pointer whose release sends (a tap).
    std::optional<int> tapPointer;

    bool operator==(const RecordGestureState &) const = default;
};

struct RecordGestureEvent {
    enum Kind { Down, Move, Up, Cancel };
    Kind kind = Down;
    int pointer = 0;
    /// In any fixed frame (the scene's): only differences to the down position count.
    QPointF position;
    /// An up that ends over the button (only a tap with text needs it).
    bool inside = true;
};

/// What the button's owner is at the time of the event.
struct RecordGestureInputs {
    /// The message field holds text.
    bool hasText = false;
    /// The recording is locked.
    bool locked = false;
};

enum class RecordAction { Send, Start, Lock, Cancel, Finish, Drag };

struct RecordGestureStep {
    RecordGestureState state;
    QList<RecordAction> actions;
    /// The clamped offset of a Drag action (x -110..0, y -80..0).
    QPointF drag;
};

/// One event applied to the gesture's state.
RecordGestureStep reduceRecordGesture(const RecordGestureState &state, const RecordGestureEvent &event,
                                      const RecordGestureInputs &inputs);

/// The QML side: the button feeds its pointer events in (`down`, `move`, `up`, `lost`)
/// and hears the actions as signals.
class RecordGesture : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool hasText READ hasText WRITE setHasText NOTIFY inputsChanged)
    Q_PROPERTY(bool locked READ locked WRITE setLocked NOTIFY inputsChanged)
    /// A pointer is followed (pressed, recording or about to).
    Q_PROPERTY(bool active READ active NOTIFY activeChanged)
public:
    explicit RecordGesture(QObject *parent = nullptr) : QObject(parent) {}

    bool hasText() const { return m_inputs.hasText; }
    void setHasText(bool on);
    bool locked() const { return m_inputs.locked; }
    void setLocked(bool on);
    bool active() const { return m_state.pointer.has_value(); }

    Q_INVOKABLE void down(int pointer, QPointF position);
    Q_INVOKABLE void move(int pointer, QPointF position);
    Q_INVOKABLE void up(int pointer, QPointF position, bool inside = true);
    /// The system took the pointer away.
    Q_INVOKABLE void lost(int pointer);

signals:
    void inputsChanged();
    void activeChanged();
    void send();
    void start();
    void lock();
    void cancel();
    void finish();
    void dragged(QPointF offset);

private:
    void apply(const RecordGestureEvent &event);

    RecordGestureState m_state;
    RecordGestureInputs m_inputs;
};

} // namespace sovra
