// The --report page renders in a headless browser: the plot is laid out at
// its size, and the outcome, the measurements and the run record are on it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <regex>

#include "tool_runner.h"

namespace cli_e2e {
namespace {

// Loads the page in headless Chromium and returns the DOM it built ("" when
// the browser failed; its messages are in chromium.txt).
std::string RenderedDom(const ToolDir& dir, const std::string& page) {
    const std::string profile = (dir.path() / "profile").string();
    std::filesystem::create_directories(profile);
    std::string command = "cd '" + dir.path().string() +
                          "' && chromium --headless --disable-gpu --disable-quic --no-first-run "
                          "--disable-background-networking --disable-component-update "
                          "--disable-sync --disable-dev-shm-usage --user-data-dir='" +
                          profile + "'";
    // The browser's sandbox refuses to start as root.
    if (geteuid() == 0) command += " --no-sandbox";
    command += " --dump-dom 'file://" + (dir.path() / page).string() +
               "' >dom.html 2>chromium.txt </dev/null";
    if (std::system(command.c_str()) != 0) return std::string();
    return dir.Read("dom.html");
}

TEST(HtmlReportTest, ThePageRendersWithPlotOutcomeTablesAndRecord) {
    ToolDir dir;
    ToolRun run =
        dir.Run("sweep --ports 1,2 --limit -91 --dut-sensitivity -90.5,-92 --report r.html");
    ASSERT_EQ(run.status, 3) << run.err;
    // A probe measures the plot as laid out; the page itself has no script.
    std::string page = dir.Read("r.html");
    EXPECT_EQ(page.find("<script"), std::string::npos);
    EXPECT_EQ(page.find("http://"), page.find("http://www.w3.org/2000/svg"));  // nothing fetched
    const size_t end = page.rfind("</body>");
    ASSERT_NE(end, std::string::npos);
    page.insert(end,
                "<script>const box = document.querySelector('#plot svg')"
                ".getBoundingClientRect(); document.body.setAttribute('data-plot', "
                "Math.round(box.width) + 'x' + Math.round(box.height));</script>");
    dir.Write("probe.html", page);

    const std::string dom = RenderedDom(dir, "probe.html");
    ASSERT_NE(dom, "") << "headless chromium failed: " << dir.Read("chromium.txt");
    EXPECT_NE(dom.find("data-plot=\"980x560\""), std::string::npos) << dom.substr(0, 2000);
    EXPECT_TRUE(std::regex_search(dom, std::regex("id=\"outcome\"[^>]*>fail<")));
    EXPECT_NE(dom.find("<table id=\"measurements\">"), std::string::npos);
    // Port 1 (-90.5 dBm) misses the -91 dBm limit, port 2 (-92 dBm) meets it.
    EXPECT_NE(dom.find("<td class=\"fail\">fail</td>"), std::string::npos);
    EXPECT_NE(dom.find("<td class=\"pass\">pass</td>"), std::string::npos);
    EXPECT_NE(dom.find("<th>commandLine</th><td>dizevizi sweep --ports 1,2"), std::string::npos);
    EXPECT_NE(dom.find("<table id=\"steps\">"), std::string::npos);
    EXPECT_NE(dom.find("Port 1, 6 Mb/s"), std::string::npos);
}

}  // namespace
}  // namespace cli_e2e
