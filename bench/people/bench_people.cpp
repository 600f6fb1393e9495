// The address book's cost next to the plainest filtered list Qt Quick can show.
//
//   Paired_ContactsFilter: 2,000 contacts taken into the screen's view model (`ContactsModel`,
//              over a `contactsProvider` that holds them) and its list (392 by 900, in a
//              window) laid out with the screen's own row (`ContactRow`: avatar, two lines,
//              the shared mark and the write button), then the filter typed in three
//              keystrokes ("a", "al", "ali"), each applied as row changes and laid out;
//              against a QStringListModel of the same 2,000 names behind a
//              QSortFilterProxyModel (a fixed string, without letter case) in a ListView of
//              the same size with a Text delegate, the same keystrokes. Both are made, typed
//              into and laid out in every iteration, in alternating order; the counters are
//              the ratios (median and 10th/90th percentiles of the iterations' own ratios).
//   Model_Filter: the view model alone: the same 2,000 contacts and the three keystrokes.
//
// Time is wall-clock time on the interface thread; run with QT_QPA_PLATFORM=offscreen (the
// default here) so that no window is shown. BENCH_GC=1 collects the JavaScript heap after
// every iteration, untimed.
#include "ListStage.h"
#include "PairedRun.h"

#include "core/state/Container.h"
#include "features/contacts/ContactsModel.h"
#include "features/contacts/ContactsProviders.h"

#include <benchmark/benchmark.h>

#include <QSortFilterProxyModel>
#include <QStringListModel>

#include <memory>

using namespace sovra;

namespace {

constexpr int kContacts = 2000;
const QStringList kKeystrokes{QStringLiteral("a"), QStringLiteral("al"), QStringLiteral("ali")};

/// 2,000 contacts with names and addresses of a Baku firm's partners: first names and
/// surnames in turn, some without a name, every seventh with a role, every eleventh shared.
QList<Contact> addressBook()
{
    static const QStringList first{
        QStringLiteral("Əli"), QStringLiteral("Aliyə"), QStringLiteral("Nigar"), QStringLiteral("Kamal"),
        QStringLiteral("Rəşad"), QStringLiteral("Leyla"), QStringLiteral("Tural"), QStringLiteral("Səbinə"),
        QStringLiteral("Murad"), QStringLiteral("Günay"), QStringLiteral("Elvin"), QStringLiteral("Aysel"),
        QStringLiteral("Fərid"), QStringLiteral("Zaur"), QStringLiteral("Validə"), QStringLiteral("Orxan")};
    static const QStringList last{
        QStringLiteral("Məmmədov"), QStringLiteral("Əliyeva"), QStringLiteral("Həsənli"), QStringLiteral("Quliyev"),
        QStringLiteral("Abbasova"), QStringLiteral("Salimov"), QStringLiteral("Kərimli"), QStringLiteral("Nəsirova"),
        QStringLiteral("Hüseynov"), QStringLiteral("Bağırova"), QStringLiteral("Cəfərli"), QStringLiteral("Rzayev")};
    static const QStringList domains{QStringLiteral("betonpark-demo.az"), QStringLiteral("metal-ulduz-demo.az"),
                                     QStringLiteral("logistika-demo.az"), QStringLiteral("memar-studio-demo.az")};
    QList<Contact> out;
    out.reserve(kContacts);
    for (int i = 0; i < kContacts; ++i) {
        Contact::Fields f;
        f.id = 100 + i;
        const QString a = first[i % first.size()];
        const QString b = last[(i / first.size() + i) % last.size()];
        f.name = i % 13 == 12 ? QString() : a + u' ' + b;
        f.email = QStringLiteral("user%1@%2").arg(i).arg(domains[i % domains.size()]);
        if (i % 7 == 3)
            f.role = QStringLiteral("Təchizatçı");
        if (i % 5 == 1)
            f.phone = QStringLiteral("+994 50 %1").arg(1000000 + i);
        f.isShared = i % 11 == 5;
        out << Contact(std::move(f));
    }
    return out;
}

const char *kContactsListQml = R"(
import QtQuick
import Sovra.Contacts
ListView {
    width: 392
    height: 900
    cacheBuffer: 0
    delegate: ContactRow {
        required property var record
        width: ListView.view.width
        info: record
    }
}
)";

const char *kPlainListQml = R"(
import QtQuick
ListView {
    width: 392
    height: 900
    delegate: Text {
        required property string display
        width: ListView.view.width
        text: display
    }
}
)";

/// The stage, with `contactsProvider` holding the address book.
struct Stage : benchcommon::ListStage {
    QList<Contact> contacts = addressBook();
    Stage() : ListStage(QSize(392, 900), kContactsListQml, kPlainListQml)
    {
        const QList<Contact> list = contacts;
        container.overrideWith(contactsProvider, [list](state::Ref) -> QCoro::Task<QList<Contact>> { co_return list; });
        // Built once, as the screen finds it after its first load.
        ContactsModel warm(container);
        while (warm.view() == ContactsModel::Loading)
            QCoreApplication::processEvents();
    }
};

Stage *stage = nullptr;

int delegatesOf(QQuickItem *list)
{
    return int(list->property("contentItem").value<QQuickItem *>()->childItems().size());
}

void layOut(QQuickItem *list)
{
    QMetaObject::invokeMethod(list, "forceLayout");
}

void Paired_ContactsFilter(benchmark::State &state)
{
    QStringList names;
    for (const Contact &c : stage->contacts)
        names << (c.name().isEmpty() ? c.email() : c.name());
    // One list of each kind stays shown throughout, as other views keep the application's
    // fonts in use: every iteration lays out text, none loads a font.
    ContactsModel shownModel(stage->container);
    QStringListModel shownStrings(names);
    std::unique_ptr<QQuickItem> shownContacts(stage->show(stage->ownList, shownModel.rows()));
    std::unique_ptr<QQuickItem> shownPlain(stage->show(stage->plainList, &shownStrings));

    bench::Alternating turns;
    bench::PairedRatios ratios;
    int contactRows = 0, plainRows = 0, contactDelegates = 0, plainDelegates = 0;
    const bool collectEachTime = qEnvironmentVariableIsSet("BENCH_GC");
    for (auto _ : state) {
        std::unique_ptr<ContactsModel> model;
        std::unique_ptr<QStringListModel> strings;
        std::unique_ptr<QSortFilterProxyModel> proxy;
        QQuickItem *contactsView = nullptr;
        QQuickItem *plainView = nullptr;
        const auto [t, p] = turns.time(
            [&] {
                model = std::make_unique<ContactsModel>(stage->container);
                contactsView = stage->show(stage->ownList, model->rows());
                for (const QString &typed : kKeystrokes) {
                    model->setQuery(typed);
                    layOut(contactsView);
                }
            },
            [&] {
                strings = std::make_unique<QStringListModel>(names);
                proxy = std::make_unique<QSortFilterProxyModel>();
                proxy->setFilterCaseSensitivity(Qt::CaseInsensitive);
                proxy->setSourceModel(strings.get());
                plainView = stage->show(stage->plainList, proxy.get());
                for (const QString &typed : kKeystrokes) {
                    proxy->setFilterFixedString(typed);
                    layOut(plainView);
                }
            });
        ratios.add(t, p);
        contactRows = model->rows()->count();
        plainRows = proxy->rowCount();
        contactDelegates = delegatesOf(contactsView);
        plainDelegates = delegatesOf(plainView);
        if (model->view() != ContactsModel::List || contactRows == 0 || plainRows == 0)
            state.SkipWithError("a list shows nothing");
        delete contactsView;
        delete plainView;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (collectEachTime)
            stage->engine.collectGarbage();
    }
    ratios.report(state, "contacts", "plainlist");
    state.counters["contact_rows"] = contactRows;
    state.counters["plain_rows"] = plainRows;
    state.counters["contact_delegates"] = contactDelegates;
    state.counters["plain_delegates"] = plainDelegates;
}
BENCHMARK(Paired_ContactsFilter)->Unit(benchmark::kMicrosecond)->UseRealTime();

/// The view model alone: the 2,000 contacts taken in and the three keystrokes.
void Model_Filter(benchmark::State &state)
{
    for (auto _ : state) {
        ContactsModel model(stage->container);
        for (const QString &typed : kKeystrokes)
            model.setQuery(typed);
        benchmark::DoNotOptimize(model.rows()->count());
    }
}
BENCHMARK(Model_Filter)->Unit(benchmark::kMicrosecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    return benchcommon::runListBenchmarks(argc, argv, stage);
}
