// The file picker as a view reaches it: FilePicking.pick resolves to an ActionResult whose
// value is the chosen paths, undefined when the user cancelled, not ok when no dialog could
// be shown.
#include "core/i18n/LocaleProviders.h"
#include "core/platform/FilePicker.h"
#include "core/state/ActionResult.h"
#include "core/state/Container.h"
#include "core/storage/PreferencesStore.h"

#include "QmlTaskResult.h"

#include <QtTest>

using namespace sovra;

namespace {

/// Answers with the paths it was given, none (cancelled), or a failure.
class ScriptedPicker : public FilePicker {
public:
    enum class Answer { paths, cancel, fail };
    Answer answer = Answer::paths;
    QStringList paths;
    QCoro::Task<std::optional<QStringList>> pickFiles(QObject *) override
    {
        if (answer == Answer::fail)
            throw std::runtime_error("no dialog");
        co_return answer == Answer::cancel ? std::nullopt : std::optional<QStringList>(paths);
    }
};

} // namespace

class TstFilePicker : public QObject {
    Q_OBJECT
private slots:
    void pickResolvesToAnActionResult_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QVariant>("value");
        const QStringList two{QStringLiteral("/tmp/a.pdf"), QStringLiteral("/tmp/b c.txt")};
        QTest::newRow("chosen") << int(ScriptedPicker::Answer::paths) << true << QVariant(two);
        QTest::newRow("cancelled") << int(ScriptedPicker::Answer::cancel) << true << QVariant();
        QTest::newRow("no dialog") << int(ScriptedPicker::Answer::fail) << false << QVariant();
    }
    void pickResolvesToAnActionResult()
    {
        QFETCH(int, answer);
        QFETCH(bool, ok);
        QFETCH(QVariant, value);
        state::Container c;
        c.overrideWithValue(preferencesStoreProvider, std::shared_ptr<PreferencesStore>(std::make_shared<MemoryPreferencesStore>()));
        auto picker = std::make_shared<ScriptedPicker>();
        picker->answer = ScriptedPicker::Answer(answer);
        picker->paths = {QStringLiteral("/tmp/a.pdf"), QStringLiteral("/tmp/b c.txt")};
        c.overrideWithValue(filePickerProvider, std::shared_ptr<FilePicker>(picker));
        state::Container *previous = state::Container::app();
        state::Container::setApp(&c);
        FilePickingQml picking;
        const ActionResult r = testing::qmlTaskResult(picking.pick(nullptr));
        state::Container::setApp(previous);
        QCOMPARE(r.ok, ok);
        QCOMPARE(r.hasError(), !ok);
        QCOMPARE(r.value.toStringList(), value.toStringList());
        QCOMPARE(r.value.isValid(), value.isValid());
        if (!ok)
            QCOMPARE(r.error->kind(), ApiErrorKind::unknown);
    }
};

QTEST_MAIN(TstFilePicker)
#include "tst_file_picker.moc"
