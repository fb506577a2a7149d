// The --report page renders in a headless browser: the plot is laid out at
// its size and holds its legend, the tables fit the window, and the page
// shows the verdict readably: the limits drawn, curves told apart beyond
// colour, values as a reader wants them, each command's own picture.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <regex>
#include <set>

#include "tool_runner.h"

namespace cli_e2e {
namespace {

// Width of the browser window the pages are laid out in, px.
constexpr int kWindowWidth = 1280, kWindowHeight = 900;

// Runs headless Chromium on a page of the directory with `what` (e.g.
// "--dump-dom", "--screenshot=shot.png"); its standard output goes to
// `out`. False when the browser failed (its messages are in chromium.txt).
bool Chromium(const ToolDir& dir, const std::string& page, const std::string& what,
              const std::string& out) {
    const std::string profile = (dir.path() / "profile").string();
    std::filesystem::remove_all(profile);
    std::filesystem::create_directories(profile);
    std::string command = "cd '" + dir.path().string() +
                          "' && chromium --headless --disable-gpu --disable-quic --no-first-run "
                          "--disable-background-networking --disable-component-update "
                          "--disable-sync --disable-dev-shm-usage --hide-scrollbars "
                          "--user-data-dir='" +
                          profile + "' --window-size=" + std::to_string(kWindowWidth) + "," +
                          std::to_string(kWindowHeight);
    // The browser's sandbox refuses to start as root.
    if (geteuid() == 0) command += " --no-sandbox";
    command += " " + what + " 'file://" + (dir.path() / page).string() + "' >" + out +
               " 2>chromium.txt </dev/null";
    return std::system(command.c_str()) == 0;
}

// What a script measures on the page as laid out: the plot's size, the
// texts of the plot that reach beyond its picture, the tables that reach
// beyond the window.
struct Layout {
    std::string plotSize, textsOutside, tablesOutside;
};

Layout Measured(const ToolDir& dir, const std::string& page) {
    std::string html = dir.Read(page);
    const size_t end = html.rfind("</body>");
    if (end == std::string::npos) return {};
    html.insert(end, R"(<script>
const b = document.body, svg = document.querySelector('#plot svg');
const outside = [];
if (svg) {
  const box = svg.getBoundingClientRect();
  b.setAttribute('data-plot', Math.round(box.width) + 'x' + Math.round(box.height));
  for (const t of svg.querySelectorAll('text')) {
    const r = t.getBoundingClientRect();
    if (r.left < box.left - 0.5 || r.top < box.top - 0.5 || r.right > box.right + 0.5 ||
        r.bottom > box.bottom + 0.5) outside.push(t.textContent);
  }
} else {
  b.setAttribute('data-plot', 'none');
}
b.setAttribute('data-texts-outside', outside.join('|'));
const wide = [];
for (const t of document.querySelectorAll('table'))
  if (t.getBoundingClientRect().right > document.documentElement.clientWidth) wide.push(t.id || 'nested');
b.setAttribute('data-tables-outside', wide.join('|'));
</script>)");
    dir.Write("probe.html", html);
    if (!Chromium(dir, "probe.html", "--dump-dom", "dom.html")) return {"browser failed", "", ""};
    const std::string dom = dir.Read("dom.html");
    auto attribute = [&](const char* name) {
        std::smatch m;
        const std::regex re(std::string(name) + "=\"([^\"]*)\"");
        return std::regex_search(dom, m, re) ? m[1].str() : std::string("(not measured)");
    };
    return {attribute("data-plot"), attribute("data-texts-outside"),
            attribute("data-tables-outside")};
}

// Width and height of a PNG file from its header; (0, 0) for no PNG.
std::pair<int, int> PngSize(const std::string& png) {
    if (png.size() < 24 || png.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0) return {0, 0};
    auto be32 = [&](size_t at) {
        return (static_cast<unsigned char>(png[at]) << 24) |
               (static_cast<unsigned char>(png[at + 1]) << 16) |
               (static_cast<unsigned char>(png[at + 2]) << 8) |
               static_cast<unsigned char>(png[at + 3]);
    };
    return {be32(16), be32(20)};
}

// The texts of the cells of the page's tables.
std::vector<std::string> Cells(const std::string& html) {
    std::vector<std::string> cells;
    const std::regex cell("<td[^>]*>([^<]*)");
    for (std::sregex_iterator it(html.begin(), html.end(), cell), end; it != end; ++it)
        cells.push_back((*it)[1]);
    return cells;
}

size_t Count(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

// Four ports at two rates, judged against -89 dBm: the 6 Mb/s curves pass,
// the 36 Mb/s ones fail.
constexpr const char* kFourPortsTwoRates =
    R"([{"from": -84, "to": -96, "step": 0.5, "segment": 0, "ports": [1, 2, 3, 4]},
        {"from": -70, "to": -82, "step": 0.5, "segment": 5, "ports": [1, 2, 3, 4]}])";

TEST(HtmlReportTest, EveryCommandsPageKeepsItsPlotAndTablesInside) {
    ToolDir dir;
    dir.Write("plan.json", kFourPortsTwoRates);
    const struct {
        const char* args;
        int status;
        const char* plotWidth;
    } pages[] = {
        {"sweep --model mimo --plan plan.json --limit -89 --report sweep.html", 3, "980"},
        {"verify --limit -90 --dut-sensitivity -91,-88 --report verify.html", 3, "880"},
        {"sensitivity --model mimo --segment 0,1 --limit -89.8 --report sensitivity.html", 3,
         "980"},
        {"tx --power 15,10 --tolerance 1 --dut-tx-power 15,12 --report tx.html", 3, "none"},
        {"cw --model mimo --level -45 --limit -45.5,-44.5 --report cw.html", 0, "none"},
    };
    for (const auto& p : pages) {
        const ToolRun run = dir.Run(p.args);
        ASSERT_EQ(run.status, p.status) << p.args << ": " << run.err;
        const std::string page = Words(p.args).back();
        const std::string html = dir.Read(page);
        // Self-contained: no script, nothing fetched.
        EXPECT_EQ(html.find("<script"), std::string::npos);
        EXPECT_EQ(html.find("http://"), html.find("http://www.w3.org/2000/svg")) << page;

        const Layout layout = Measured(dir, page);
        ASSERT_NE(layout.plotSize, "browser failed") << dir.Read("chromium.txt");
        // As wide as drawn, as high as its legend needs.
        EXPECT_EQ(layout.plotSize.substr(0, layout.plotSize.find('x')), p.plotWidth) << page;
        EXPECT_EQ(layout.textsOutside, "") << page << ": texts beyond the plot's edge";
        EXPECT_EQ(layout.tablesOutside, "") << page << ": tables beyond the window";

        ASSERT_TRUE(Chromium(dir, page, "--screenshot=shot.png", "/dev/null"))
            << dir.Read("chromium.txt");
        EXPECT_EQ(PngSize(dir.Read("shot.png")), std::make_pair(kWindowWidth, kWindowHeight))
            << page;

        // Readable values: no JSON, no long decimals (two significant digits
        // for small ones), no key names as headers.
        const std::regex time("[0-9]{4}-[0-9]{2}-[0-9]{2}T[0-9:.]+Z");
        const std::regex longDecimals("[1-9][0-9]*\\.[0-9]{3,}|0\\.0*[1-9][0-9]{2,}");
        for (const std::string& cell : Cells(html)) {
            EXPECT_EQ(cell.find_first_of("{[\""), std::string::npos) << page << ": " << cell;
            if (!std::regex_match(cell, time)) {
                EXPECT_FALSE(std::regex_search(cell, longDecimals)) << page << ": " << cell;
            }
        }
        for (const char* key : {"<th>rateMbps", "<th>perPercent", "<th>limits", "<th>commandLine"})
            EXPECT_EQ(html.find(key), std::string::npos) << page << ": " << key;
    }
}

TEST(HtmlReportTest, TheSweepPageDrawsTheLimitsAndTellsEightCurvesApart) {
    ToolDir dir;
    dir.Write("plan.json", kFourPortsTwoRates);
    const ToolRun run =
        dir.Run("sweep --model mimo --plan plan.json --limit -89 --report r.html --json r.json");
    ASSERT_EQ(run.status, 3) << run.err;
    const std::string html = dir.Read("r.html");
    EXPECT_TRUE(std::regex_search(html, std::regex("id=\"outcome\"[^>]*>fail<")));

    // The sensitivity limit as a line across the plot, and in the legend.
    EXPECT_EQ(Count(html, "class=\"level-limit\""), 1u);
    EXPECT_NE(html.find(">sensitivity limit -89 dBm<"), std::string::npos);
    EXPECT_NE(html.find(">PER limit 10 %<"), std::string::npos);
    // Eight curves: a colour per port, a line style per rate, a legend
    // that says so and gives each curve's verdict.
    std::set<std::string> looks;
    const std::regex curve(
        "class=\"curve\"[^>]*stroke=\"(#[0-9A-F]+)\"[^>]*?(stroke-dasharray=\"([0-9 "
        "]+)\")?\\s*points");
    for (std::sregex_iterator it(html.begin(), html.end(), curve), end; it != end; ++it)
        looks.insert((*it)[1].str() + " " + (*it)[3].str());
    EXPECT_EQ(looks.size(), 8u);
    EXPECT_NE(html.find("colour: port; line and marker: rate"), std::string::npos);
    for (int port = 1; port <= 4; ++port) {
        EXPECT_TRUE(std::regex_search(
            html, std::regex("Port " + std::to_string(port) + ", 6 Mb/s: -9[0-9.]+ dBm, pass<")))
            << port;
        EXPECT_TRUE(std::regex_search(
            html, std::regex("Port " + std::to_string(port) + ", 36 Mb/s: -7[0-9.]+ dBm, fail<")))
            << port;
    }
    // No line reaches down to the steps below 0.1 %: they stand alone on the
    // bottom edge.
    const std::regex points("class=\"curve\"[^>]*points=\"([^\"]*)\"");
    double lowest = 0.0;
    for (std::sregex_iterator it(html.begin(), html.end(), points), end; it != end; ++it) {
        const std::string pts = (*it)[1];
        const std::regex y(",([0-9.]+)");
        for (std::sregex_iterator p(pts.begin(), pts.end(), y); p != end; ++p)
            lowest = std::max(lowest, std::stod((*p)[1]));
    }
    EXPECT_GT(lowest, 0.0);
    EXPECT_LT(lowest, 468.0 - 1.0);  // the plot's bottom edge is at 468 px
    EXPECT_NE(html.find("PER below 0.1 % (or 0), not joined"), std::string::npos);

    // The measurements as a reader wants them: a band, rounded values, the
    // unit in the headers, what every row shares said once.
    EXPECT_NE(html.find("<th>Rate (Mb/s)</th>"), std::string::npos);
    EXPECT_NE(html.find("<th>Value (dBm)</th><th>Limit (dBm)</th><th>Outcome</th>"),
              std::string::npos);
    EXPECT_NE(html.find("<td>≤ -89</td><td class=\"pass\">pass</td>"), std::string::npos);
    EXPECT_NE(html.find("<td>≤ -89</td><td class=\"fail\">fail</td>"), std::string::npos);
    EXPECT_NE(html.find("Every row: Repeat 1; Status found; Kind sensitivity; PER limit (%) 10<"),
              std::string::npos);
    const nlohmann::json record = nlohmann::json::parse(dir.Read("r.json"));
    const double value = record["measurements"][0]["value"];
    char shown[32];
    snprintf(shown, sizeof shown, "<td>%.2f</td>", value);
    EXPECT_NE(html.find(shown), std::string::npos) << shown;
    EXPECT_NE(html.find("<th>Command line</th><td>dizevizi sweep --model mimo"), std::string::npos);
    EXPECT_NE(html.find("<th>Frequency (MHz)</th><td>2412</td>"), std::string::npos);
}

TEST(HtmlReportTest, TheVerifyPagePlotsThePerAtTheLimitBetweenItsBounds) {
    ToolDir dir;
    const ToolRun run =
        dir.Run("verify --limit -90 --dut-sensitivity -91,-88 --report r.html --json r.json");
    ASSERT_EQ(run.status, 3) << run.err;
    const std::string html = dir.Read("r.html");
    // Not a sensitivity curve: the PER the test counted at -90 dBm.
    EXPECT_EQ(html.find("Sensitivity at the PER limit"), std::string::npos);
    EXPECT_EQ(html.find("class=\"curve\""), std::string::npos);
    EXPECT_NE(html.find("Receiver PER at the limit level, -90 dBm"), std::string::npos);
    // One good and one bad bound a port, the good one lower (larger y).
    const std::regex bound("<line x1=\"[0-9.]+\" y1=\"([0-9.]+)\"[^>]*class=\"(good|bad)\"");
    std::vector<double> good, bad;
    for (std::sregex_iterator it(html.begin(), html.end(), bound), end; it != end; ++it)
        ((*it)[2] == "good" ? good : bad).push_back(std::stod((*it)[1]));
    ASSERT_EQ(good.size(), 2u);
    ASSERT_EQ(bad.size(), 2u);
    for (size_t i = 0; i < 2; ++i) EXPECT_GT(good[i], bad[i]);
    // Each port's counts and decision, as the record has them.
    const nlohmann::json record = nlohmann::json::parse(dir.Read("r.json"));
    for (const nlohmann::json& m : record["measurements"]) {
        const std::string counts = std::to_string(m["errors"].get<long long>()) + "/" +
                                   std::to_string(m["packets"].get<long long>()) + "</text>";
        EXPECT_NE(html.find(counts), std::string::npos) << counts;
    }
    EXPECT_NE(html.find(">pass</text>"), std::string::npos);
    EXPECT_NE(html.find(">fail</text>"), std::string::npos);
    EXPECT_NE(html.find("good bound: the PER limit"), std::string::npos);
    EXPECT_NE(html.find("bad bound: a DUT that fails"), std::string::npos);
}

TEST(HtmlReportTest, TheSensitivityPageShowsItsFittedWaterfallsAndIntervals) {
    ToolDir dir;
    const ToolRun run =
        dir.Run("sensitivity --segment 0,1 --limit -89.8 --report r.html --json r.json");
    ASSERT_EQ(run.status, 3) << run.err;
    const std::string html = dir.Read("r.html");
    const nlohmann::json record = nlohmann::json::parse(dir.Read("r.json"));
    ASSERT_EQ(record["measurements"].size(), 4u);
    EXPECT_EQ(Count(html, "class=\"fit\""), 4u);
    EXPECT_EQ(Count(html, "class=\"interval\""), 4u);
    EXPECT_EQ(Count(html, "class=\"curve\""), 0u);  // the rounds are not joined
    for (const nlohmann::json& m : record["measurements"]) {
        char interval[96];
        snprintf(interval, sizeof interval, "interval %.2f to %.2f dBm</text>",
                 m["intervalLowDbm"].get<double>(), m["intervalHighDbm"].get<double>());
        EXPECT_NE(html.find(interval), std::string::npos) << interval;
    }
    EXPECT_NE(html.find("fitted waterfall, through the rounds"), std::string::npos);
}

}  // namespace
}  // namespace cli_e2e
