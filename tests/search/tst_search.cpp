// Mail search against the stand-in: the pause in typing, the shortest query, scopes,
// paging, answers that arrive for a question no longer asked, failures, a change of
// identity, and what the view model makes of it (the header, the rows, private searches).
#include "MailFixture.h"

#include "features/search/MailSearchModel.h"
#include "features/search/SearchController.h"

#include "core/i18n/DateFormat.h"

#include <QElapsedTimer>
#include <QSignalSpy>

using namespace mailtest;

namespace {

// A request counts as a search only if it is a GET whose path ends in /search; every request
// filter and reply hook in these tests goes through this check.
bool isSearch(const ReceivedRequest &r) { return r.method == "GET" && r.path.endsWith(QLatin1String("/search")); }

/// Rewrites the paging block of every search answer: `changes` go into it, or, with
/// `drop`, the answer has none.
void rewriteMeta(Fixture &f, QJsonObject changes, bool drop)
{
    // The merge keeps the existing paging keys and overwrites only those named in `changes`; with
    // `drop`, the merge is still done, but the whole block is then removed.
    f.server.setReplyHook([changes, drop](const ReceivedRequest &r, ScriptedReply &reply) {
        if (!isSearch(r))
            return;
        QJsonObject body = bodyOf(reply);
        QJsonObject meta = body.value(QStringLiteral("meta")).toObject();
        for (auto it = changes.begin(); it != changes.end(); ++it)
            meta.insert(it.key(), it.value());
        body.insert(QStringLiteral("meta"), meta);
        if (drop)
            body.remove(QStringLiteral("meta"));
        setBody(reply, body);
    });
}

// The controller and its state are read through the container on every call, never cached, so
// after an identity change the helper sees the rebuilt search.
struct Search {
    Fixture &f;
    explicit Search(Fixture &fixture) : f(fixture)
    {
        // Something listens, as a view does, so an identity change rebuilds it at once.
        f.watching.push_back(f.app->c.listen(searchProvider, [] {}));
    }
    std::shared_ptr<SearchController> operator->() { return f.app->c.notifier(searchProvider); }
    const SearchState &state() { return f.app->c.read(searchProvider); }
    QList<ReceivedRequest> requests() { return f.requests(isSearch); }
    // Settled means no first page, no further page and no pause in typing is pending; the default
    // limit is 5000 ms.
    bool settled(int ms = 5000)
    {
        return QTest::qWaitFor([&] { return !state().loading && !state().loadingMore && !(*this)->waiting(); }, ms);
    }
    /// Runs `query` under `scope` to its answer.
    void answered(const QString &query, SearchScope scope = SearchScope::all)
    {
        // A failed QVERIFY returns only from this helper; the calling test is marked failed but
        // goes on running.
        await((*this)->start(query, scope));
        QVERIFY(settled());
        QVERIFY(state().ran);
    }
    // Message keys in list order, so tests can compare lists, check their order and look for
    // duplicates.
    QStringList keys()
    {
        QStringList out;
        for (const MessageSummary &m : state().items)
            out << m.key();
        return out;
    }
};

} // namespace

class TestSearch : public QObject {
    Q_OBJECT

private slots:
    void typingSendsOneRequestAfterThePause()
    {
        Fixture f;
        f.start();
        Search s(f);
        QElapsedTimer clock;
        clock.start();
        // Each change restarts the pause, so no request is sent during the loop.
        for (const char *typed : {"l", "la", "lay", "layi", "layihe"}) {
            s->onQueryChanged(QString::fromLatin1(typed));
            QTest::qWait(100);
        }
        QCOMPARE(s.requests().size(), 0);
        QVERIFY(s.settled());
        // The fifth change comes 4 × 100 ms after the first, and the pause runs from it, so the
        // wait cannot end before 400 + debounceMs.
        QVERIFY(clock.elapsed() >= 4 * 100 + SearchController::debounceMs);
        // This extra pause gives a second request the time to appear; the check below expects
        // exactly one.
        QTest::qWait(SearchController::debounceMs + 100);

        const auto sent = s.requests();
        QCOMPARE(sent.size(), 1);
        // The first page always asks for page 1 with per_page 30, in this parameter order; the
        // fixture's mailbox reports 103 matches for this query.
        QCOMPARE(QString::fromLatin1(sent.first().rawQuery),
                 QStringLiteral("q=layihe&scope=all&page=1&per_page=30"));
        QCOMPARE(s.state().items.size(), SearchController::pageSize);
        QCOMPARE(s.state().meta->total(), 103);
        QVERIFY(s.state().ran);
    }

    void theQueryIsTrimmedAndNeedsTwoCharacters_data()
    {
        QTest::addColumn<QString>("typed");
        // An empty "sent" value means the row expects no request at all.
        QTest::addColumn<QString>("sent"); // "" when nothing is sent
        QTest::newRow("one letter") << QStringLiteral("a") << QString();
        QTest::newRow("one letter in blanks") << QStringLiteral("  a \t") << QString();
        QTest::newRow("blanks only") << QStringLiteral("     ") << QString();
        QTest::newRow("two letters in blanks") << QStringLiteral("  ab  ") << QStringLiteral("ab");
        QTest::newRow("inner blanks kept") << QStringLiteral(" from:leyla  x ") << QStringLiteral("from:leyla  x");
        // U+1F600 is one code point but two UTF-16 units, so QString::size() would report 2; the
        // row expects the query to count as a single character.
        QTest::newRow("one emoji is one character") << QStringLiteral("\U0001F600") << QString();
    }
    void theQueryIsTrimmedAndNeedsTwoCharacters()
    {
        QFETCH(QString, typed);
        QFETCH(QString, sent);
        Fixture f;
        f.start();
        Search s(f);
        s->onQueryChanged(typed);
        // The state keeps the text exactly as typed; only the query sent to the server is trimmed.
        QCOMPARE(s.state().q, typed);
        QTest::qWait(SearchController::debounceMs + 150);
        QVERIFY(s.settled());
        // The search key does not send a short query either.
        await(s->run());
        const auto requests = s.requests();
        if (sent.isEmpty()) {
            QCOMPARE(requests.size(), 0);
            QVERIFY(!s.state().ran);
        } else {
            // Two requests: one when the pause ends and one from run(); the value sent is trimmed
            // at both ends but keeps its inner blanks.
            QCOMPARE(requests.size(), 2);
            QCOMPARE(requests.first().queryValue(QStringLiteral("q")), sent);
        }
    }

    void shorteningTheQueryClearsTheResultsAtOnce()
    {
        Fixture f;
        f.start();
        Search s(f);
        s.answered(QStringLiteral("layihe"));
        QVERIFY(!s.state().items.isEmpty());

        // Dropping below two characters takes effect synchronously: results, paging and `ran` are
        // cleared, and the pending pause ends without any request.
        s->onQueryChanged(QStringLiteral("l"));
        QVERIFY(s.state().items.isEmpty());
        QVERIFY(!s.state().ran);
        QVERIFY(!s.state().meta);
        QVERIFY(!s->waiting());
    }

    void theSearchKeySendsAtOnceAndEndsTheWait()
    {
        Fixture f;
        f.start();
        Search s(f);
        s->onQueryChanged(QStringLiteral("smeta"));
        QVERIFY(s->waiting());
        // run() sends at once and cancels the pending pause, so even after the pause would have
        // ended, only this one request exists.
        await(s->run());
        QCOMPARE(s.requests().size(), 1);
        QVERIFY(s.state().ran);
        QTest::qWait(SearchController::debounceMs + 150);
        QCOMPARE(s.requests().size(), 1);
    }

    void aScopeChangeSearchesAgainFromTheFirstPage()
    {
        Fixture f;
        f.start();
        Search s(f);
        // Under a short query the scope is only recorded.
        s->onQueryChanged(QStringLiteral("l"));
        // With a query under two characters, the scope is stored but nothing is sent.
        s->setScope(SearchScope::unread);
        QCOMPARE(s.state().scope, SearchScope::unread);
        QTest::qWait(50);
        QCOMPARE(s.requests().size(), 0);

        s.answered(QStringLiteral("layihe"), SearchScope::all);
        // Page 2 is loaded first so that the scope change visibly returns to page 1.
        await(s->loadMore());
        QCOMPARE(s.state().meta->page(), 2);
        f.server.clearRequests();

        s->setScope(SearchScope::starred);
        // A scope change under a valid query starts loading synchronously, without the pause in
        // typing.
        QVERIFY(s.state().loading);
        QVERIFY(s.settled());
        const auto sent = s.requests();
        QCOMPARE(sent.size(), 1);
        // Starred goes out as the flag starred=1, while the scope parameter stays "all".
        QCOMPARE(QString::fromLatin1(sent.first().rawQuery),
                 QStringLiteral("q=layihe&starred=1&scope=all&page=1&per_page=30"));
        QCOMPARE(s.state().meta->page(), 1);
        QVERIFY(s.state().items.size() <= SearchController::pageSize);

        // The same scope again sends nothing.
        s->setScope(SearchScope::starred);
        // The brief wait leaves time for a request; the count must still be 1.
        QTest::qWait(50);
        QCOMPARE(s.requests().size(), 1);
    }

    void furtherPagesAddOnlyNewMessagesAndStopAtTheLastPage()
    {
        Fixture f;
        f.start();
        Search s(f);
        // Page 2 repeats the first row of page 1 (the mailbox changed in between).
        QString repeated;
        // `repeated` is captured by reference and filled only after page 1 has been answered; the
        // hook alters page-2 answers alone.
        f.server.setReplyHook([&repeated](const ReceivedRequest &r, ScriptedReply &reply) {
            if (!isSearch(r) || r.queryValue(QStringLiteral("page")) != QLatin1String("2"))
                return;
            QJsonObject body = bodyOf(reply);
            QJsonArray data = body.value(QStringLiteral("data")).toArray();
            data.prepend(QJsonDocument::fromJson(repeated.toUtf8()).object());
            body.insert(QStringLiteral("data"), data);
            setBody(reply, body);
        });
        s.answered(QStringLiteral("layihe"));
        const QStringList first = s.keys();
        const MessageSummary top = s.state().items.first(); // a copy: the next page replaces the list
        // The extra row has the same uid and folder_id as the first row but a different subject.
        repeated = QString::fromUtf8(QJsonDocument(QJsonObject{{QStringLiteral("uid"), top.uid()},
                                                               {QStringLiteral("folder_id"), top.folderId()},
                                                               {QStringLiteral("subject"), QStringLiteral("again")}})
                                         .toJson());

        await(s->loadMore());
        QStringList keys = s.keys();
        // The page-2 answer had 31 rows; the repeated one is dropped, and the subject check below
        // shows that the earlier copy is kept.
        QCOMPARE(keys.size(), 2 * SearchController::pageSize);
        QCOMPARE(QSet<QString>(keys.begin(), keys.end()).size(), keys.size());
        QCOMPARE(keys.mid(0, first.size()), first);
        QCOMPARE(s.state().items.first().subject(), top.subject());

        // With 30 per page, 103 matches take four pages (30, 30, 30 and 13); after the last page,
        // further calls send nothing.
        while (s.state().hasMore())
            await(s->loadMore());
        QCOMPARE(s.state().items.size(), 103);
        QCOMPARE(s.state().meta->page(), s.state().meta->lastPage());
        f.server.clearRequests();
        for (int i = 0; i < 3; ++i)
            await(s->loadMore());
        QCOMPARE(s.requests().size(), 0);
    }

    void aFurtherPageWaitsForTheFirstPage()
    {
        Fixture f;
        f.start();
        Search s(f);
        s.answered(QStringLiteral("layihe"));
        f.server.setReplyHook([](const ReceivedRequest &r, ScriptedReply &reply) {
            if (isSearch(r))
                reply.delayMs = 300;
        });
        f.server.clearRequests();
        // The first page of the new scope is delayed 300 ms; loadMore during that time sends
        // nothing, so the only request is for page 1.
        s->setScope(SearchScope::unread); // the first page of the new scope is on its way
        await(s->loadMore());
        QVERIFY(s.settled());
        QCOMPARE(s.requests().size(), 1);
        QCOMPARE(s.requests().first().queryValue(QStringLiteral("page")), QStringLiteral("1"));
    }

    void aSlowAnswerToAnOlderQueryIsDropped()
    {
        Fixture f;
        f.start();
        Search s(f);
        // The first query is delayed 600 ms, and the second overtakes it with 11 rows.
        f.server.setReplyHook([](const ReceivedRequest &r, ScriptedReply &reply) {
            if (isSearch(r) && r.queryValue(QStringLiteral("q")) == QLatin1String("layihe"))
                reply.delayMs = 600;
        });
        QCoro::Task<void> older = s->start(QStringLiteral("layihe"), SearchScope::all);
        QTest::qWait(50);
        await(s->start(QStringLiteral("smeta"), SearchScope::all));
        QCOMPARE(s.state().items.size(), 11);
        // The older answer arrives after the newer one and is dropped: total, row count and rows
        // all still belong to the second query.
        await(std::move(older));
        QTest::qWait(50);
        QCOMPARE(s.state().items.size(), 11);
        QCOMPARE(s.state().meta->total(), 11);
        QVERIFY(!s.state().loading);
        for (const MessageSummary &m : s.state().items)
            QCOMPARE(m.folder(), QStringLiteral("sent"));
    }

    void anAnswerForAnotherScopeOrAChangedQueryIsDropped()
    {
        Fixture f;
        f.start();
        Search s(f);
        f.server.setReplyHook([](const ReceivedRequest &r, ScriptedReply &reply) {
            // Every search except one with the unread flag is delayed 400 ms, so the answer for
            // "all" arrives after the answer for unread.
            if (isSearch(r) && !r.hasQuery(QStringLiteral("unread")))
                reply.delayMs = 400;
        });
        // The scope changes while the answer for "all" is on its way.
        QCoro::Task<void> all = s->start(QStringLiteral("layihe"), SearchScope::all);
        // The scope change replaces the search in flight; the late "all" answer must leave the
        // unread list untouched.
        s->setScope(SearchScope::unread);
        QVERIFY(s.settled());
        const QStringList unread = s.keys();
        await(std::move(all));
        QCOMPARE(s.keys(), unread);
        for (const MessageSummary &m : s.state().items)
            QVERIFY(m.isUnread());

        // The user types on while an answer is on its way: it answers a query no longer shown.
        f.server.setReplyHook([](const ReceivedRequest &r, ScriptedReply &reply) {
            if (isSearch(r) && r.queryValue(QStringLiteral("q")) == QLatin1String("layihe"))
                reply.delayMs = 150;
        });
        // The scope change sends "layihe" at once with a 150 ms delay; the new text then starts a
        // pause. The test relies on debounceMs being longer than 300 ms, so the old answer arrives
        // while the pause is still running and is dropped.
        s->setScope(SearchScope::all);
        QVERIFY(s.state().loading);
        s->onQueryChanged(QStringLiteral("smet"));
        QTest::qWait(300); // the answer for "layihe" has come, the pause has not ended
        QVERIFY(s->waiting());
        QCOMPARE(s.keys(), unread);
        QVERIFY(s.settled());
        for (const MessageSummary &m : s.state().items)
            QCOMPARE(m.folder(), QStringLiteral("sent"));
    }

    void aLateFurtherPageIsDropped()
    {
        Fixture f;
        f.start();
        Search s(f);
        s.answered(QStringLiteral("layihe"));
        // Page 2 is delayed 250 ms, so another query can be answered first.
        f.server.setReplyHook([](const ReceivedRequest &r, ScriptedReply &reply) {
            if (isSearch(r) && r.queryValue(QStringLiteral("page")) == QLatin1String("2"))
                reply.delayMs = 250;
        });
        // Another query is answered while page 2 is on its way.
        QCoro::Task<void> more = s->loadMore();
        QVERIFY(s.state().loadingMore);
        await(s->start(QStringLiteral("smeta"), SearchScope::all));
        await(std::move(more));
        // The late page 2 does not touch the 11 new rows; loadingMore is cleared, and one page of
        // 11 leaves nothing more to load.
        QCOMPARE(s.state().items.size(), 11);
        QVERIFY(!s.state().loadingMore);
        QVERIFY(!s.state().hasMore());

        // The user types on (the pause not over yet) while page 2 is on its way.
        s.answered(QStringLiteral("layihe"));
        const QStringList first = s.keys();
        QCoro::Task<void> typedOn = s->loadMore();
        // Changing the text while page 2 is pending drops that page, and the list keeps only page
        // 1 until the pause ends.
        s->onQueryChanged(QStringLiteral("layihe x"));
        await(std::move(typedOn));
        QVERIFY(s->waiting());
        QCOMPARE(s.keys(), first);
        QVERIFY(!s.state().loadingMore);
        // Nor does a further page continue the old list under the new query.
        f.server.clearRequests();
        // While the pause runs, loadMore sends nothing, so the old list is not continued under the
        // new text.
        await(s->loadMore());
        QCOMPARE(s.requests().size(), 0);
    }

    void aFailingNewQueryShowsItsFailureNotTheOldResults()
    {
        Fixture f;
        f.start();
        Search s(f);
        s.answered(QStringLiteral("layihe"));
        f.server.setReplyHook([](const ReceivedRequest &r, ScriptedReply &reply) {
            if (isSearch(r) && r.queryValue(QStringLiteral("q")) == QLatin1String("smeta")) {
                reply.status = 503;
                setBody(reply, QJsonObject{{QStringLiteral("message"), QStringLiteral("Search is down.")}});
            }
        });
        s->onQueryChanged(QStringLiteral("smeta"));
        // The old rows stay on screen while the new query is pending; the failure clears them and
        // the paging block, sets `ran`, and takes its message from the body's "message" field.
        QCOMPARE(s.state().items.size(), SearchController::pageSize); // kept until the answer
        QVERIFY(s.settled());
        QVERIFY(s.state().items.isEmpty());
        QVERIFY(!s.state().meta);
        QVERIFY(s.state().ran);
        QCOMPARE(s.state().error->message(), QStringLiteral("Search is down."));

        // The retry that works clears the failure.
        f.server.setReplyHook({});
        // A successful retry clears the error.
        await(s->run());
        QCOMPARE(s.state().items.size(), 11);
        QVERIFY(!s.state().error);
    }

    void aFailingFurtherPageKeepsTheList()
    {
        Fixture f;
        f.start();
        Search s(f);
        s.answered(QStringLiteral("layihe"));
        f.server.setReplyHook([](const ReceivedRequest &r, ScriptedReply &reply) {
            if (isSearch(r) && r.queryValue(QStringLiteral("page")) == QLatin1String("2"))
                reply.status = 500;
        });
        // A failed page 2 keeps the first page and leaves the page number at 1, so the next
        // loadMore asks for page 2 again and doubles the list.
        await(s->loadMore());
        QCOMPARE(s.state().items.size(), SearchController::pageSize);
        QVERIFY(s.state().error);
        QVERIFY(!s.state().loadingMore);
        QCOMPARE(s.state().meta->page(), 1);
        // Scrolling near the end again asks again.
        f.server.setReplyHook({});
        await(s->loadMore());
        QCOMPARE(s.state().items.size(), 2 * SearchController::pageSize);
    }

    void anIdentityChangeResetsTheSearchAndDropsItsAnswers()
    {
        Fixture f;
        f.start(kRashad);
        // The test signs in a second identity and switches back to the first while a delayed
        // starred search is pending.
        f.app->signIn(kNurlan);
        Search s(f);
        s.answered(QStringLiteral("layihe"));
        f.server.setReplyHook([](const ReceivedRequest &r, ScriptedReply &reply) {
            if (isSearch(r))
                reply.delayMs = 400;
        });
        QCoro::Task<void> late = s->start(QStringLiteral("smeta"), SearchScope::starred);
        await(f.app->auth()->switchTo(kRashad));
        // flush is called before the state is read; the listener added by Search makes the rebuilt
        // search reset its query and scope.
        f.app->c.flush();
        QCOMPARE(s.state().q, QString());
        QCOMPARE(s.state().scope, SearchScope::all);
        QVERIFY(s.state().items.isEmpty());
        QVERIFY(!s.state().loading);
        // The late answer belongs to the old identity and leaves the rebuilt state empty and not
        // run.
        await(std::move(late));
        QTest::qWait(50);
        QVERIFY(s.state().items.isEmpty());
        QVERIFY(!s.state().ran);
    }

    void clearEndsTheWaitAndDropsTheAnswerOnItsWay()
    {
        Fixture f;
        f.start();
        Search s(f);
        s->onQueryChanged(QStringLiteral("layihe"));
        // clear during the pause means no request is ever sent.
        s->clear();
        QTest::qWait(SearchController::debounceMs + 150);
        QCOMPARE(s.requests().size(), 0);

        f.server.setReplyHook([](const ReceivedRequest &r, ScriptedReply &reply) {
            if (isSearch(r))
                reply.delayMs = 200;
        });
        s->onQueryChanged(QStringLiteral("layihe"));
        // The request goes out at once with a 200 ms delay; clear then drops its answer, so after
        // 400 ms the state is still empty and has not run.
        s->setScope(SearchScope::attachments); // searches at once
        QVERIFY(s.state().loading);
        s->clear();
        QTest::qWait(400);
        QCOMPARE(s.requests().size(), 1);
        QCOMPARE(s.state().q, QString());
        QCOMPARE(s.state().scope, SearchScope::all);
        QVERIFY(!s.state().ran);
        QVERIFY(s.state().items.isEmpty());
    }

    // --- the view model ----------------------------------------------------------------

    void theHeaderCountsTheMatches_data()
    {
        // With no paging block the header counts the 30 rows it received; when results are cut
        // short it shows the received count with a plus sign, not the service total of 200.
        QTest::addColumn<QJsonObject>("meta");
        QTest::addColumn<bool>("noMeta");
        QTest::addColumn<QString>("header");
        QTest::newRow("service total") << QJsonObject{{QStringLiteral("total"), 120}} << false
                                       << QStringLiteral("120 results");
        QTest::newRow("one") << QJsonObject{{QStringLiteral("total"), 1}} << false << QStringLiteral("1 result");
        QTest::newRow("cut short")
            << QJsonObject{{QStringLiteral("total"), 200}, {QStringLiteral("truncated"), true}} << false
            << QStringLiteral("30+ results · results were cut off, narrow your search");
        QTest::newRow("no paging block") << QJsonObject{} << true << QStringLiteral("30 results");
    }
    void theHeaderCountsTheMatches()
    {
        QFETCH(QJsonObject, meta);
        QFETCH(bool, noMeta);
        QFETCH(QString, header);
        Fixture f;
        // The hook is installed before start, so it rewrites the very first answer.
        rewriteMeta(f, meta, noMeta);
        f.start();
        MailSearchModel vm(f.app->c, QString());
        QCOMPARE(vm.view(), MailSearchModel::View::Prompt);
        vm.start(QStringLiteral("layihe"));
        QVERIFY(QTest::qWaitFor([&] { return vm.ran(); }, 5000));
        QCOMPARE(vm.view(), MailSearchModel::View::Results);
        QCOMPARE(vm.headerText(), header);
        QCOMPARE(vm.truncated(), meta.value(QStringLiteral("truncated")).toBool());

        // The interface language words it anew.
        f.app->c.notifier(localeProvider)->set(QStringLiteral("ru"));
        f.app->c.flush();
        QVERIFY(vm.headerText() != header);
    }

    void theViewFollowsTheSearch()
    {
        Fixture f;
        f.start();
        MailSearchModel vm(f.app->c, QString());
        // Every search waits 200 ms, so the Loading view can be seen right after start; the query
        // "fail" gets a 500, which is reported as a server error.
        f.server.setReplyHook([](const ReceivedRequest &r, ScriptedReply &reply) {
            if (!isSearch(r))
                return;
            reply.delayMs = 200;
            if (r.queryValue(QStringLiteral("q")) == QLatin1String("fail"))
                reply.status = 500;
        });
        vm.start(QStringLiteral("zzqq"));
        QCOMPARE(vm.view(), MailSearchModel::View::Loading);
        QVERIFY(QTest::qWaitFor([&] { return !vm.loading(); }, 5000));
        QCOMPARE(vm.view(), MailSearchModel::View::Empty);

        vm.start(QStringLiteral("fail"));
        QVERIFY(QTest::qWaitFor([&] { return !vm.loading(); }, 5000));
        QCOMPARE(vm.view(), MailSearchModel::View::Error);
        QCOMPARE(vm.error().value<ApiError>().kind(), ApiErrorKind::server);

        // One letter returns to the prompt and is not searchable.
        vm.setQuery(QStringLiteral("f"));
        QCOMPARE(vm.view(), MailSearchModel::View::Prompt);
        QVERIFY(!vm.searchable());
    }

    void rowsAreDatedAndSentMailIsOutgoing()
    {
        Fixture f;
        f.start();
        MailSearchModel vm(f.app->c, QString());
        vm.start(QStringLiteral("smeta"));
        QVERIFY(QTest::qWaitFor([&] { return vm.ran(); }, 5000));
        auto *model = vm.results();
        QCOMPARE(model->count(), 11);
        const auto roles = model->roleNames();
        // Roles are looked up by name, so the test does not depend on their numbers.
        const int dateRole = roles.key("dateText");
        const int outgoingRole = roles.key("outgoing");
        const int messageRole = roles.key("message");
        const auto l = f.app->c.read(lProvider);
        for (int row = 0; row < model->count(); ++row) {
            const QModelIndex at = model->index(row);
            const MessageSummary m = model->data(at, messageRole).value<MessageSummary>();
            // Each row's date text must equal formatListDate for its message date in the current
            // locale; every one of these 11 rows is outgoing, and its key role is the message key.
            QCOMPARE(model->data(at, dateRole).toString(), formatListDate(m.date(), *l));
            QVERIFY(model->data(at, outgoingRole).toBool());
            QCOMPARE(model->data(at, KeyedListModelBase::KeyRole).toString(), m.key());
        }
    }

    void aFurtherPageIsOneInsertAndANewQueryNoReset()
    {
        Fixture f;
        f.start();
        MailSearchModel vm(f.app->c, QString());
        vm.start(QStringLiteral("layihe"));
        QVERIFY(QTest::qWaitFor([&] { return vm.ran(); }, 5000));
        auto *model = vm.results();
        QSignalSpy inserted(model, &QAbstractItemModel::rowsInserted);
        QSignalSpy removed(model, &QAbstractItemModel::rowsRemoved);
        QSignalSpy changed(model, &QAbstractItemModel::dataChanged);
        QSignalSpy reset(model, &QAbstractItemModel::modelReset);
        vm.loadMore();
        QVERIFY(QTest::qWaitFor([&] { return model->count() == 60; }, 5000));
        // One rowsInserted covering rows 30 to 59 inclusive, with no removals or changes to the 30
        // rows already there.
        QCOMPARE(inserted.size(), 1);
        QCOMPARE(inserted.first().at(1).toInt(), 30);
        QCOMPARE(inserted.first().at(2).toInt(), 59);
        QCOMPARE(removed.size(), 0);
        QCOMPARE(changed.size(), 0);

        vm.setQuery(QStringLiteral("smeta"));
        // A new query replaces the rows without a model reset.
        QVERIFY(QTest::qWaitFor([&] { return model->count() == 11; }, 5000));
        QCOMPARE(reset.size(), 0);
    }

    void aPrivateSearchIsItsOwnAndEndsWithItsView()
    {
        Fixture f;
        f.start();
        MailSearchModel shared(f.app->c, QString());
        shared.start(QStringLiteral("layihe"));
        QVERIFY(QTest::qWaitFor([&] { return shared.ran(); }, 5000));
        {
            // A search with its own id has its own query and results; the shared search still
            // holds its page of "layihe".
            MailSearchModel person(f.app->c, QStringLiteral("person:leyla"));
            person.start(QStringLiteral("from:leyla"));
            QVERIFY(QTest::qWaitFor([&] { return person.ran(); }, 5000));
            QCOMPARE(person.results()->count(), 18);
            QCOMPARE(shared.results()->count(), SearchController::pageSize);
            QCOMPARE(shared.query(), QStringLiteral("layihe"));

            // A second view of the same private search sees the same results.
            MailSearchModel again(f.app->c, QStringLiteral("person:leyla"));
            QCOMPARE(again.results()->count(), 18);

            person.setQuery(QStringLiteral("from:leyla x"));
            f.server.clearRequests();
        }
        // Once both views are destroyed and the container is flushed, the private search no longer
        // exists, and its pending pause sends nothing.
        f.app->c.flush();
        QVERIFY(!f.app->c.exists(privateSearchProvider(QStringLiteral("person:leyla"))));
        QTest::qWait(SearchController::debounceMs + 150);
        QCOMPARE(f.requests(isSearch).size(), 0); // its wait ended with it
        // Made anew, it starts empty.
        MailSearchModel person(f.app->c, QStringLiteral("person:leyla"));
        QCOMPARE(person.query(), QString());
    }
};

QTEST_GUILESS_MAIN(TestSearch)
#include "tst_search.moc"
