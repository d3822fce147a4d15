#include "app/banner_navigation_rule.h"

#include <gtest/gtest.h>

#include <string>

namespace brenvik {
namespace {

constexpr char kPage[] = "https://download.example.test/msgbox/tool.htm";

using namespace std::string_literals;

TEST(BannerNavigationRule, AllowsOnlyHttpsToThePagesOwnHost) {
    const struct {
        std::string url;
        bool allowed;
    } cases[] = {
        {kPage, true},
        {"https://download.example.test/other/page.htm?x=1#top", true},
        {"https://download.example.test", true},
        {"HTTPS://DOWNLOAD.Example.TEST/msgbox/tool.htm", true},
        {"https://download.example.test:443/msgbox/tool.htm", true},
        {"https://download.example.test:0443/", true},
        {"https://download.example.test?q", true},
        // Another scheme on the same host.
        {"http://download.example.test/msgbox/tool.htm", false},
        {"ftp://download.example.test/", false},
        {"https:download.example.test/msgbox/tool.htm", false},
        {"https:/download.example.test/", false},
        // Other hosts, and hosts that only look alike.
        {"https://www.example.test/", false},
        {"https://download.example.test.evil.test/", false},
        {"https://evil.test/download.example.test/", false},
        {"https://download.example.test./", false},
        {"https://xdownload.example.test/", false},
        {"https:///download.example.test/", false},
        {"https://", false},
        // User information hides the real host behind the first.
        {"https://download.example.test@evil.test/", false},
        {"https://download.example.test:443@evil.test/", false},
        {"https://user:pass@download.example.test/", false},
        {"https://@download.example.test/", false},
        // Ports.
        {"https://download.example.test:8443/", false},
        {"https://download.example.test:/", false},
        {"https://download.example.test:443x/", false},
        {"https://download.example.test:65979/", false},
        {"https://download.example.test:99999999999999999999443/", false},
        {"https://download.example.test:-443/", false},
        {"https://download.example.test:443:443/", false},
        // Schemes the browser runs or reads locally.
        {"about:blank", false},
        {"javascript:alert(1)", false},
        {"javascript://download.example.test/%0aalert(1)", false},
        {"vbscript:msgbox(1)", false},
        {"file:///C:/Windows/win.ini", false},
        {"file://download.example.test/share/page.htm", false},
        {"res://ieframe.dll/navcancl.htm", false},
        {"mk:@MSITStore:C:\\x.chm::/a.htm", false},
        {"data:text/html,<script>alert(1)</script>", false},
        {"", false},
        {"download.example.test/msgbox/tool.htm", false},
        {"//download.example.test/msgbox/tool.htm", false},
        // Backslashes: the browser reads them as slashes, so the host would change.
        {"https://evil.test\\@download.example.test/", false},
        {"https:\\\\download.example.test\\", false},
        {"https://download.example.test/a\\b", false},
        // Control characters and embedded NULs: the browser drops some of them.
        {"https://download.example.test\0.evil.test/"s, false},
        {"https://download.example.test/\0"s, false},
        {"https://down\tload.example.test/", false},
        {"https://download.example.test/\r\n", false},
        {"ht\ntps://download.example.test/", false},
        {"https://download.example.test/\x7f", false},
        {"https://download.example .test/", false},
        {" https://download.example.test/", false},
        // IDN and percent-encoded hosts compare as written, never decoded.
        {"https://d%6Fwnload.example.test/", false},
        {"https://xn--download-.example.test/", false},
        {"https://d\xD0\xBEwnload.example.test/", false},
        // IPv6 literals are hosts like any other.
        {"https://[::1]/", false},
        {"https://[::1/", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.allowed, IsBannerNavigationAllowed(c.url, kPage)) << c.url;
    }
}

// A page that is not https itself, or not an address, allows nothing, not even itself.
TEST(BannerNavigationRule, APageThatIsNotHttpsAllowsNothing) {
    const struct {
        std::string page;
        std::string url;
        bool allowed;
    } cases[] = {
        {"http://download.example.test/msgbox/tool.htm",
         "http://download.example.test/msgbox/tool.htm", false},
        {"http://download.example.test/msgbox/tool.htm", "https://download.example.test/", false},
        {"", "", false},
        {"about:blank", "about:blank", false},
        {"https://user@download.example.test/", "https://download.example.test/", false},
        {"https://download.example.test\\", "https://download.example.test/", false},
        {"https://download.example.test:8443/a.htm", "https://download.example.test:8443/b.htm",
         true},
        {"https://download.example.test:8443/a.htm", "https://download.example.test/b.htm", false},
        {"https://[2001:db8::1]/a.htm", "https://[2001:DB8::1]:443/b.htm", true},
        {"https://[2001:db8::1]/a.htm", "https://[2001:db8::2]/a.htm", false},
        {"https://\xD0\xBF\xD1\x80.example.test/", "https://\xD0\xBF\xD1\x80.example.test/x", true},
        {"https://\xD0\xBF\xD1\x80.example.test/", "https://xn--p1ai.example.test/x", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.allowed, IsBannerNavigationAllowed(c.url, c.page)) << c.page << " " << c.url;
    }
}

}  // namespace
}  // namespace brenvik
