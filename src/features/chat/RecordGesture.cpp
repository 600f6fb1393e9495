/*
 * Turns a record button's pointer events into send, start, lock, cancel, finish and drag actions.
 * reduceRecordGesture is a pure step: it copies the state, applies one event under the current
 * inputs, and returns the new state with the actions it yields. RecordGesture keeps that state and
 * the hasText and locked inputs set from QML. It feeds each down, move, up and lost call through
 * the step and emits one signal per action. Two pointers are kept apart: pointer follows a
 * recording gesture and tapPointer a text tap.
 */
#include "RecordGesture.h"

#include <QLineF>

#include <algorithm>

namespace sovra {

using namespace recordgesture;

RecordGestureStep reduceRecordGesture(const RecordGestureState &state, const RecordGestureEvent &event,
                                      const RecordGestureInputs &inputs)
{
    // The step starts as a copy of the state with no actions; s is edited in place and is what
    // gets returned.
    RecordGestureStep step{state, {}, {}};
    RecordGestureState &s = step.state;

    // With text the button only sends, on a tap; presses that began while recording are
    // still followed to their end.
    if (inputs.hasText && !s.pointer) {
        switch (event.kind) {
        case RecordGestureEvent::Down:
            if (!s.tapPointer)
                s.tapPointer = event.pointer;
            break;
        case RecordGestureEvent::Up:
            // Only the pointer that began the tap can send, and only when it is released over the
            // button.
            if (s.tapPointer == event.pointer) {
                s.tapPointer.reset();
                if (event.inside)
                    step.actions << RecordAction::Send;
            }
            break;
        case RecordGestureEvent::Cancel:
            if (s.tapPointer == event.pointer)
                s.tapPointer.reset();
            break;
        case RecordGestureEvent::Move:
            break;
        }
        return step;
    }
    // A tap begun with text that lost its text before the release sends nothing.
    if (s.tapPointer == event.pointer && event.kind != RecordGestureEvent::Down && event.kind != RecordGestureEvent::Move) {
        s.tapPointer.reset();
        return step;
    }

    switch (event.kind) {
    case RecordGestureEvent::Down:
        // A down while a recording or tap pointer is held is ignored: a second finger neither
        // starts a gesture nor replaces the current one.
        if (s.pointer || s.tapPointer)
            break;
        s.pointer = event.pointer;
        s.origin = event.position;
        s.handled = false;
        // When already locked, a press only records its origin so that its release can be tested
        // as a tap; it starts nothing.
        if (!inputs.locked)
            step.actions << RecordAction::Start;
        break;
    case RecordGestureEvent::Move: {
        // After a lock or a drop, moves are ignored until the pointer lifts; while locked, no drag
        // is reported either.
        if (s.pointer != event.pointer || s.handled || inputs.locked)
            break;
        const QPointF d = event.position - s.origin;
        // Locking is tested first: a slide up and a little to the left still locks.
        if (d.y() < -kLockUp && d.x() > -kLockMaxLeft) {
            s.handled = true;
            step.actions << RecordAction::Lock;
        } else if (d.x() < -kCancelLeft) {
            s.handled = true;
            step.actions << RecordAction::Cancel;
        } else {
            // Example: d = (-50, 20) gives a drag of (-50, 0), because downward and rightward
            // movement clamps to zero.
            step.drag = QPointF(std::clamp(d.x(), -kCancelLeft, 0.0), std::clamp(d.y(), -kLockUp, 0.0));
            step.actions << RecordAction::Drag;
        }
        break;
    }
    case RecordGestureEvent::Up: {
        if (s.pointer != event.pointer)
            break;
        const bool handled = s.handled;
        s.pointer.reset();
        s.handled = false;
        // A handled gesture's release does nothing, since the lock or drop was already reported.
        if (handled)
            break;
        if (inputs.locked) {
            // Example: a release 30 px from its down finishes nothing, while one at 10 px
            // finishes.
            if (QLineF(s.origin, event.position).length() < kTapSlop)
                step.actions << RecordAction::Finish;
        } else {
            step.actions << RecordAction::Finish;
        }
        break;
    }
    case RecordGestureEvent::Cancel: {
        if (s.pointer != event.pointer)
            break;
        const bool handled = s.handled;
        s.pointer.reset();
        s.handled = false;
        // A lost pointer drops an unlocked recording. A locked recording keeps going, and a
        // handled one was already reported.
        if (!handled && !inputs.locked)
            step.actions << RecordAction::Cancel;
        break;
    }
    }
    return step;
}

void RecordGesture::setHasText(bool on)
{
    if (m_inputs.hasText == on)
        return;
    m_inputs.hasText = on;
    // One signal serves both inputs.
    emit inputsChanged();
}

void RecordGesture::setLocked(bool on)
{
    if (m_inputs.locked == on)
        return;
    m_inputs.locked = on;
    emit inputsChanged();
}

void RecordGesture::down(int pointer, QPointF position)
{
    apply({RecordGestureEvent::Down, pointer, position, true});
}

void RecordGesture::move(int pointer, QPointF position)
{
    apply({RecordGestureEvent::Move, pointer, position, true});
}

void RecordGesture::up(int pointer, QPointF position, bool inside)
{
    apply({RecordGestureEvent::Up, pointer, position, inside});
}

void RecordGesture::lost(int pointer)
{
    // A lost pointer has no position; inside is false, so even a tap pointer cannot send.
    apply({RecordGestureEvent::Cancel, pointer, {}, false});
}

void RecordGesture::apply(const RecordGestureEvent &event)
{
    // Down, up and lost can each set or clear the followed pointer, so active is compared before
    // and after the step.
    const bool wasActive = active();
    const RecordGestureStep step = reduceRecordGesture(m_state, event, m_inputs);
    m_state = step.state;
    if (wasActive != active())
        emit activeChanged();
    // The state is in place before anyone hears of an action: a handler may feed the next
    // event at once.
    for (RecordAction action : step.actions) {
        // Each event yields at most one action in reduceRecordGesture, so at most one signal fires
        // per call.
        switch (action) {
        case RecordAction::Send: emit send(); break;
        case RecordAction::Start: emit start(); break;
        case RecordAction::Lock: emit lock(); break;
        case RecordAction::Cancel: emit cancel(); break;
        case RecordAction::Finish: emit finish(); break;
        case RecordAction::Drag: emit dragged(step.drag); break;
        }
    }
}

} // namespace sovra
