import QtQuick
import QtTest
import Sovra
import Sovra.Company

// The analytics screen against the stand-in: its layout at three widths (tiles in 5, 3 or 2
// columns, the charts side by side or stacked, the person rows' cells), the failure view
// with its retry, the hover tooltip of the day chart, and the bars' heights read from a
// grabbed frame of the chart item.
Item {
    id: page
    width: 1280
    height: 900

    Component {
        id: screenComp
        CompanyAnalyticsScreen {
            anchors.fill: parent
            embedded: true
        }
    }
    Component {
        id: chartComp
        MailBarChart {
            width: 300
            height: 180
            colors: ["#ff0000", "#0000ff"]
            baseLineColor: "#00ff00"
            barWidth: 10
            barGap: 3
        }
    }

    TestCase {
        name: "AnalyticsScreen"
        when: windowShown

        function init() {
            page.width = 1280
            verify(Analytics.start())
        }
        function make(settle) {
            const screen = createTemporaryObject(screenComp, page)
            verify(screen)
            if (settle !== false)
                tryVerify(function () { return screen.model.view !== AnalyticsModel.Waiting && !screen.model.loading },
                          8000, "the report settled")
            return screen
        }
        function find(item, name) {
            const child = findChild(item, name)
            verify(child, "no " + name)
            return child
        }
        // Every visible item named `name` under `item`.
        function all(item, name, out) {
            out = out || []
            for (let i = 0; i < item.children.length; ++i) {
                const c = item.children[i]
                if (c.objectName === name && c.visible)
                    out.push(c)
                all(c, name, out)
            }
            return out
        }

        function test_layout_data() {
            return [
                { tag: "wide", width: 1280, columns: 5, sideBySide: true, cells: true, picker: "analyticsDomainPicker" },
                { tag: "medium", width: 700, columns: 3, sideBySide: false, cells: false, picker: "analyticsDomainPicker" },
                { tag: "narrow", width: 420, columns: 2, sideBySide: false, cells: false, picker: "analyticsDomainPickerNarrow" },
            ]
        }
        function test_layout(data) {
            page.width = data.width
            const screen = make()
            compare(screen.model.view, AnalyticsModel.Shown)
            compare(screen.model.domain, "nurlan-tikinti.az")
            verify(find(screen, data.picker).visible, "the picker shows with two or more domains")

            const tiles = all(screen, "kpiTile")
            compare(tiles.length, 5)
            const firstRow = function () { return tiles.filter(function (t) { return t.y === tiles[0].y }).length }
            tryVerify(function () { return firstRow() === data.columns }, 2000, "tiles in the first row: " + firstRow())

            tryVerify(function () { return (find(screen, "dayPanel").y === find(screen, "hourPanel").y) === data.sideBySide }, 2000)
            const day = find(screen, "dayPanel")
            const hour = find(screen, "hourPanel")
            compare(day.y === hour.y, data.sideBySide)
            if (data.sideBySide) {
                fuzzyCompare(day.width / hour.width, 1.5, 0.01)
                compare(day.height, hour.height)
            }

            const rows = all(screen, "memberRow")
            verify(rows.length >= 3)
            let authFailed = null
            for (const r of rows)
                if (r.info.line === I18n.l.statsNotInSovra)
                    authFailed = r
            verify(authFailed, "the demo's mailbox not counted yet")
            compare(find(authFailed, "memberCells").visible, data.cells)
            compare(find(authFailed, "memberNarrow").visible, false)
            if (data.cells) {
                compare(find(authFailed, "unreadCell").text, "—")
                compare(find(authFailed, "lastCell").text, "—")
            }
            verify(find(screen, "analyticsMissing").visible)
        }

        // A failed first load shows the failure view alone; its retry loads again.
        function test_failure_and_retry() {
            Analytics.answer(503, '{"message":"The mail server is busy."}')
            const screen = make()
            compare(screen.model.view, AnalyticsModel.Failed)
            const failure = find(screen, "analyticsError")
            verify(failure.visible)
            compare(failure.message, "The mail server is busy.")
            verify(!find(screen, "analyticsList").visible, "no controls")
            Analytics.answer(0)
            const retry = find(failure, "retryButton")
            mouseClick(retry)
            tryCompare(screen.model, "view", AnalyticsModel.Shown, 8000)
            verify(find(screen, "analyticsList").visible)
        }

        // The period switch asks again only for another value; the report stays meanwhile.
        function test_period() {
            const screen = make()
            const before = Analytics.requests()
            const period = find(screen, "analyticsPeriod")
            period.changed(7)
            compare(Analytics.requests(), before)
            period.changed(30)
            compare(screen.model.view, AnalyticsModel.Shown)
            tryVerify(function () { return Analytics.requests() === before + 1 && !screen.model.loading }, 8000)
            compare(Analytics.lastQuery(), "domain=nurlan-tikinti.az&days=30")
            compare(find(screen, "dayChart").count, 30)
        }

        // Hovering a day shows its date and counts in the chart's one tooltip.
        function test_hover_tooltip() {
            const screen = make()
            const chart = find(screen, "dayChart")
            screen.list.contentY = Math.max(0, chart.mapToItem(screen.list.contentItem, 0, 0).y - 20)
            wait(50)
            const slot = chart.width / chart.count
            mouseMove(chart, slot * 6.5, chart.height / 2)
            const tip = find(chart, "dayTip")
            tryVerify(function () { return tip.visible }, 2000)
            compare(tip.text, screen.model.dayTip(6))
            verify(tip.text.indexOf(": ") > 0 && tip.text.indexOf(" / ") > 0)
        }

        // The bars as drawn: the largest value fills the bar area, half of it half, a zero
        // a sliver; received left of sent in each slot.
        function test_bar_heights_from_frame() {
            const chart = createTemporaryObject(chartComp, page,
                                                { bars: Analytics.chartData([[0, 5, 10], [10, 0, 5]], ["a", "b", "c"]) })
            verify(chart)
            waitForRendering(chart)
            const image = grabImage(chart)
            const area = Math.floor(chart.height - chart.labelHeight - 1)
            // The height of the run of `colour` ending at the base line in column x.
            function barHeight(x, red) {
                let h = 0
                for (let y = area - 1; y >= 0; --y) {
                    const c = image.pixel(x, y)
                    const hit = red ? (c.r > 0.5 && c.b < 0.5) : (c.b > 0.5 && c.r < 0.5)
                    if (!hit)
                        break
                    ++h
                }
                return h
            }
            const slot = chart.width / 3
            // Two 10-pixel bars 3 apart, centred: received at 38.5..48.5, sent at 51.5..61.5.
            const receivedX = function (i) { return Math.round(i * slot + slot / 2 - 8) }
            const sentX = function (i) { return Math.round(i * slot + slot / 2 + 8) }
            const expect = [[0, 0.5, 1], [1, 0, 0.5]]
            for (let i = 0; i < 3; ++i) {
                const got = [barHeight(receivedX(i), true), barHeight(sentX(i), false)]
                for (let s = 0; s < 2; ++s) {
                    const want = expect[s][i] * area
                    if (want === 0)
                        verify(got[s] >= 1 && got[s] <= 3, "a sliver for zero, got " + got[s])
                    else
                        verify(Math.abs(got[s] - want) <= 1.5, "slot " + i + " series " + s + ": " + got[s] + " for " + want)
                }
            }
            // The gap between a slot's bars stays clear; the base line runs under them.
            const gap = image.pixel(Math.round(slot / 2), area - 2)
            verify(!(gap.r > 0.5 && gap.b < 0.5) && !(gap.b > 0.5 && gap.r < 0.5), "the gap is clear")
            const base = image.pixel(5, area)
            verify(base.g > 0.5 && base.r < 0.5, "the base line")
        }

        // A company without domains: its own empty state, no request.
        function test_no_domain() {
            verify(Analytics.start("samir@xezer-dizayn.az"))
            const screen = make()
            compare(screen.model.view, AnalyticsModel.NoDomain)
            verify(find(screen, "analyticsNoDomain").visible)
            compare(Analytics.requests(), 0)
        }
    }
}
