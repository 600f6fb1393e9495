// The compose window's view model (QML `ComposeModel`): the window's state as
// properties, the controller's edits, and the window's flows in C++ so that they outlive
// the page where they must (a held-back send always gets its undo bar): sending once with
// the undo delay, scheduling, saving on leaving, loading the signature, the leave rule.
// Properties that change together share one notify signal, so a keystroke in the body
// re-reads the body's bindings, not the recipients' or the busy flags'.
#pragma once

#include "ComposeController.h"
#include "ComposeOutbox.h"

#include "core/state/ActionResult.h"
#include "core/state/KeyedListModel.h"
#include "core/state/ViewModel.h"
#include "features/signature/SignatureModel.h"

#include <QQmlParserStatus>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <QCoroQmlTask>

namespace sovra {

/// An address offered under a recipient field while its text is typed.
class ContactSuggestion {
    Q_GADGET
    Q_PROPERTY(QString name MEMBER name CONSTANT)
    Q_PROPERTY(QString email MEMBER email CONSTANT)
    Q_PROPERTY(QString display MEMBER display CONSTANT)
public:
    /// "" when the contact has none.
    QString name;
    QString email;
    QString display;
    bool operator==(const ContactSuggestion &) const = default;
};

class ComposeModel : public sovra::state::ViewModel, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    /// A ComposeRequest; set once by the screen.
    Q_PROPERTY(QVariant request READ request WRITE setRequest NOTIFY requestChanged)
    Q_PROPERTY(QString mode READ mode NOTIFY requestChanged)
    Q_PROPERTY(bool scheduledDraft READ scheduledDraft NOTIFY requestChanged)
    /// The window adds the user's signature (not to a reopened draft, which has one).
    Q_PROPERTY(bool loadsSignature READ loadsSignature NOTIFY requestChanged)
    Q_PROPERTY(bool ready READ ready NOTIFY readyChanged)
    Q_PROPERTY(QString title READ title NOTIFY readyChanged)
    // The draft behind the window.
    Q_PROPERTY(bool loadingDraft READ loadingDraft NOTIFY draftChanged)
    Q_PROPERTY(QVariant loadError READ loadError NOTIFY draftChanged)
    /// The window continues a stored draft.
    Q_PROPERTY(bool continuedDraft READ continuedDraft NOTIFY draftChanged)
    Q_PROPERTY(bool showScheduledNotice READ showScheduledNotice NOTIFY draftChanged)
    Q_PROPERTY(QVariant error READ error NOTIFY errorChanged)
    Q_PROPERTY(QString errorText READ errorText NOTIFY errorChanged)
    Q_PROPERTY(QVariantList to READ to NOTIFY recipientsChanged)
    Q_PROPERTY(QVariantList cc READ cc NOTIFY recipientsChanged)
    Q_PROPERTY(QVariantList bcc READ bcc NOTIFY recipientsChanged)
    /// The text typed in each recipient field and not yet a chip, by field ("to", "cc", "bcc").
    Q_PROPERTY(QVariantMap pending READ pending NOTIFY recipientsChanged)
    Q_PROPERTY(bool showCc READ showCc NOTIFY recipientsChanged)
    Q_PROPERTY(QString subject READ subject NOTIFY contentChanged)
    Q_PROPERTY(QString text READ text NOTIFY contentChanged)
    Q_PROPERTY(QString quoteText READ quoteText NOTIFY contentChanged)
    /// {name, sizeText} per attachment.
    Q_PROPERTY(QVariantList attachments READ attachments NOTIFY attachmentsChanged)
    Q_PROPERTY(bool sending READ sending NOTIFY busyChanged)
    Q_PROPERTY(bool scheduling READ scheduling NOTIFY busyChanged)
    Q_PROPERTY(bool savingDraft READ savingDraft NOTIFY busyChanged)
    /// The window's own guard of sending and scheduling.
    Q_PROPERTY(bool working READ working NOTIFY busyChanged)
    Q_PROPERTY(bool canSend READ canSend NOTIFY formStatusChanged)
    Q_PROPERTY(bool dirty READ dirty NOTIFY formStatusChanged)
    Q_PROPERTY(bool hasDesignedSignature READ hasDesignedSignature NOTIFY signatureChanged)
    Q_PROPERTY(QString signatureTemplate READ signatureTemplate NOTIFY signatureChanged)
    Q_PROPERTY(QVariant signatureFields READ signatureFields NOTIFY signatureChanged)
    Q_PROPERTY(QVariant signatureStyle READ signatureStyle NOTIFY signatureChanged)
    Q_PROPERTY(QVariant signaturePhoto READ signaturePhoto NOTIFY signatureChanged)
    Q_PROPERTY(QVariant signatureLogo READ signatureLogo NOTIFY signatureChanged)
public:
    /// How a press of Send ended: the message went out, it waits under its undo bar (the
    /// window closes in both), the window stays (a failure, shown in the window), or a
    /// send or schedule of the window was already under way.
    enum class SendOutcome { Sent, Undo, Stay, Busy };
    Q_ENUM(SendOutcome)
    /// What a back action does: close at once, nothing while a write runs, ask the three
    /// choices, or ask without "save as draft" (an emptied continued draft cannot be stored).
    enum class LeaveRule { Close, Block, Ask, AskNoDraft };
    Q_ENUM(LeaveRule)

    explicit ComposeModel(QObject *parent = nullptr) : ComposeModel(state::Container::app(), parent) {}
    ComposeModel(state::Container *container, QObject *parent);
    ~ComposeModel() override;

    void classBegin() override {}
    void componentComplete() override;

    QVariant request() const;
    void setRequest(const QVariant &request);
    /// Opens the window for these arguments (what setting `request` does once complete).
    void open(const ComposeArgs &args);
    /// The window has closed: it stops following its holder, and a holder that no other
    /// window follows is dropped at once, so that the next window opened with the same
    /// arguments starts afresh even while this page is still on its way out. A window
    /// asked on the application's closing has thereby been left.
    Q_INVOKABLE void release();

    std::shared_ptr<ComposeController> controller() const { return m_controller; }
    const ComposeState &state() const;

    bool ready() const { return m_controller != nullptr; }
    QString title() const;
    QString mode() const;
    bool scheduledDraft() const { return m_args.scheduled; }
    bool continuedDraft() const { return ready() && state().draftUid.has_value(); }
    bool loadsSignature() const { return !m_args.draftUid || m_args.restore; }
    bool loadingDraft() const { return ready() && state().loadingDraft; }
    QVariant loadError() const;
    QVariant error() const;
    QString errorText() const;
    bool showScheduledNotice() const { return ready() && m_args.scheduled && !state().scheduleCancelled; }
    QVariantList to() const;
    QVariantList cc() const;
    QVariantList bcc() const;
    QVariantMap pending() const;
    QString subject() const { return ready() ? state().subject : QString(); }
    QString text() const { return ready() ? state().text : QString(); }
    QString quoteText() const { return ready() ? state().quoteText : QString(); }
    QVariantList attachments() const;
    bool showCc() const { return ready() && state().showCc; }
    bool sending() const { return ready() && state().sending; }
    bool scheduling() const { return ready() && state().scheduling; }
    bool savingDraft() const { return ready() && state().savingDraft; }
    bool canSend() const { return ready() && state().canSend(); }
    bool dirty() const { return ready() && state().dirty; }
    bool working() const { return m_working; }
    bool hasDesignedSignature() const { return m_signature.has_value(); }
    QString signatureTemplate() const;
    QVariant signatureFields() const;
    QVariant signatureStyle() const;
    QVariant signaturePhoto() const;
    QVariant signatureLogo() const;

    Q_INVOKABLE void setSubject(const QString &subject);
    Q_INVOKABLE void setText(const QString &text);
    Q_INVOKABLE void setPending(const QString &key, const QString &text);
    Q_INVOKABLE QString pendingOf(const QString &key) const;
    /// A chip from typed text; the field's typed text is emptied and its lookup ends.
    Q_INVOKABLE void commit(const QString &key, const QString &text);
    /// Leaving a field: its typed text becomes a chip when it is a valid address.
    Q_INVOKABLE void commitField(const QString &key);
    Q_INVOKABLE void removeRecipient(const QString &key, int index);
    Q_INVOKABLE void toggleCc();
    Q_INVOKABLE void retryLoad();
    /// "" when added, else the text to show.
    Q_INVOKABLE QString addAttachment(const QString &path, const QString &name, double size);
    /// Adds local files in order, stopping at the first refused; the text to show or "".
    Q_INVOKABLE QString addFiles(const QStringList &paths);
    Q_INVOKABLE void removeAttachment(int index);
    Q_INVOKABLE QString bytesText(double bytes) const { return composeBytes(qint64(bytes)); }
    /// Looks up contacts for the text typed in a field; the answer fills the field's
    /// suggestions unless a newer lookup of that field began, or the field's text changed,
    /// meanwhile. Fewer than 2 characters only clear the field's suggestions; failures
    /// clear them too.
    Q_INVOKABLE void lookup(const QString &key, const QString &text);
    /// Ends the field's lookup: its suggestions go and a late answer is dropped.
    Q_INVOKABLE void endLookup(const QString &key);
    /// The contacts offered under a recipient field ("to", "cc", "bcc"; another key gives
    /// null): ContactSuggestion rows keyed by address, at most `kShownSuggestions`, in the
    /// service's order, without the field's own chips.
    Q_INVOKABLE sovra::KeyedListModelBase *suggestionsOf(const QString &key) const;
    static constexpr int kShownSuggestions = 5;
    /// Resolves to an ActionResult whose value is the plain signature to put under an
    /// empty body (a QString), or nothing: none found, a designed one (shown below the
    /// body and added when sending), or the window closed meanwhile.
    Q_INVOKABLE QCoro::QmlTask loadSignature();
    /// The send button: resolves to an ActionResult, ok when the window closes (sent, or
    /// held back under the undo bar), its value the SendOutcome.
    Q_INVOKABLE QCoro::QmlTask send();
    /// The send-time picker opens: false while a send or schedule runs, else the window
    /// is busy until the picker closes without a time and no schedule is under way.
    Q_INVOKABLE bool beginWork();
    /// The picker has closed. A schedule still under way keeps the window busy: its
    /// outcome, not the picker, decides whether the window closes.
    Q_INVOKABLE void endWork();
    Q_INVOKABLE bool validateForSend();
    /// The picker's action: resolves to an ActionResult (a refused time is the error's
    /// "send_at" field). On success the scheduled snack bar is up.
    Q_INVOKABLE QCoro::QmlTask scheduleAt(const QDateTime &time);
    Q_INVOKABLE sovra::ComposeModel::LeaveRule leaveRule() const;
    /// The "save as draft" answer: resolves to an ActionResult, ok when the draft was
    /// stored and the window may close.
    Q_INVOKABLE QCoro::QmlTask saveAndLeave();
    /// The window stays after the leave question asked for the application window's
    /// closing (`leaveAsked`): the application stays open. A window that leaves says so
    /// by `release`.
    Q_INVOKABLE void stayed();
    /// Asks the leave question for the application window's closing: false when
    /// nothing needs asking (the window may close as it is).
    bool askLeaveForClose();

    /// The flows as C++ coroutines.
    QCoro::Task<SendOutcome> sendOnce();
    QCoro::Task<ActionResult> scheduleFlow(QDateTime time);
    QCoro::Task<bool> saveFlow();
    /// The plain signature to put under an empty body, or none.
    QCoro::Task<std::optional<QString>> signatureFlow();

signals:
    void requestChanged();
    void readyChanged();
    void draftChanged();
    void errorChanged();
    void recipientsChanged();
    void contentChanged();
    void attachmentsChanged();
    void busyChanged();
    void formStatusChanged();
    void signatureChanged();
    /// A schedule of this window's message was accepted: the window closes.
    void scheduleSucceeded();
    /// The application window is closing: the window asks its leave question.
    void leaveAsked();

private:
    void _attach();
    void _readUndoDelay();
    /// Tells the property groups that differ between the state last told and the current one.
    void _stateChanged();
    void _setWorking(bool working);
    void _setSuggestions(const QString &key, const QList<ContactSuggestion> &list);
    KeyedListModel<ContactSuggestion> *_suggestions(const QString &key) const;
    ComposeIdentity _identity() const;
    QVariantList _addresses(const QList<MailAddress> &list) const;

    QPointer<state::Container> m_container;
    ComposeArgs m_args;
    /// The account a reopened window belongs to; empty: the active one when it opens.
    QString m_identity;
    bool m_hasArgs = false;
    bool m_complete = false;
    bool m_released = false;
    std::optional<ComposeKey> m_key;
    std::shared_ptr<ComposeController> m_controller;
    /// The state as last told to the view.
    ComposeState m_told;
    state::Subscription m_following;
    bool m_working = false;
    bool m_pickerOpen = false;
    int m_schedules = 0;
    KeyedListModel<ContactSuggestion> *m_toSuggestions;
    KeyedListModel<ContactSuggestion> *m_ccSuggestions;
    KeyedListModel<ContactSuggestion> *m_bccSuggestions;
    QHash<QString, quint64> m_lookups;
    /// The undo delay of another account than the active one, read when the window opens.
    std::shared_ptr<UndoDelayRead> m_delay;
    std::optional<DecodedSignature> m_signature;
    QByteArray m_photo;
    QByteArray m_logo;
};

/// QML `ComposeRequests`: builds the arguments of a compose page and gives the window's
/// outbox to the host that shows its snack bars.
class ComposeRequests : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    using QObject::QObject;
    /// `mode`: "fresh", "reply", "replyAll" or "forward"; `message`: a MessageDetail or
    /// undefined; `recipient` and `ownAddress`: "" for none; `draftUid` 0 for none.
    Q_INVOKABLE QVariant make(const QString &mode, const QVariant &message, const QString &recipient,
                              const QString &ownAddress, double draftUid = 0, bool scheduled = false) const;
    Q_INVOKABLE QObject *outbox() const;
};

} // namespace sovra

Q_DECLARE_METATYPE(sovra::ContactSuggestion)
