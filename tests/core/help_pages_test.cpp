// Every help topic the program names has its page among the help pages, and the pages are
// Persian pages whose links lead to pages that exist. The topics are gathered from the sources
// themselves, so a window that names a new topic fails here until its page is written.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <set>
#include <string>

namespace nilgo {
namespace {

namespace fs = std::filesystem;

const fs::path kSourceRoot = fs::path(NILGO_TEST_DATA).parent_path().parent_path();

std::string ReadText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Every quoted "name.htm" in the program's sources (core, app, qtprint, cli).
std::set<std::string> TopicsNamedInSources() {
  const std::regex topic(R"re("([A-Za-z0-9_]+\.htm)")re");
  std::set<std::string> topics;
  for (const char* folder : {"core", "app", "qtprint", "cli"}) {
    const fs::path root = kSourceRoot / folder;
    if (!fs::exists(root)) continue;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
      const std::string ext = entry.path().extension().string();
      if (!entry.is_regular_file() || (ext != ".cpp" && ext != ".h")) continue;
      const std::string text = ReadText(entry.path());
      for (auto it = std::sregex_iterator(text.begin(), text.end(), topic);
           it != std::sregex_iterator(); ++it)
        topics.insert((*it)[1].str());
    }
  }
  return topics;
}

bool HasArabicScript(const std::string& utf8) {
  // Letters U+0600..U+06FF are two bytes in UTF-8, D8 to DB followed by a continuation byte.
  for (size_t i = 0; i + 1 < utf8.size(); ++i) {
    const auto lead = static_cast<unsigned char>(utf8[i]);
    if (lead >= 0xD8 && lead <= 0xDB) return true;
  }
  return false;
}

TEST(HelpPagesTest, EveryTopicTheProgramNamesHasAPersianPage) {
  const std::set<std::string> topics = TopicsNamedInSources();
  // The walk finds the topics of the shell, the dialogs and the settings pages.
  for (const char* known : {"intro.htm", "resizewindow.htm", "045.htm", "setting_kodbandi.htm",
                            "setting_audiocarpet.htm", "ColorPalette.htm"})
    EXPECT_TRUE(topics.count(known)) << known << " is no longer named in the sources";
  const fs::path help = kSourceRoot / "resources" / "help";
  for (const std::string& name : topics) {
    SCOPED_TRACE(name);
    const fs::path page = help / name;
    ASSERT_TRUE(fs::is_regular_file(page)) << "missing help page " << page;
    const std::string text = ReadText(page);
    EXPECT_NE(text.find(R"(<html dir="rtl" lang="fa">)"), std::string::npos);
    const size_t title = text.find("<title>");
    ASSERT_NE(title, std::string::npos);
    EXPECT_TRUE(HasArabicScript(text.substr(title, text.find("</title>") - title)));
    const size_t body = text.find("<body>");
    ASSERT_NE(body, std::string::npos);
    EXPECT_GT(text.size() - body, 800u) << "a page describes its window, not just its name";
  }
}

TEST(HelpPagesTest, LinksBetweenPagesLeadToPages) {
  const std::regex link(R"re(href="([^"#]+)")re");
  const fs::path help = kSourceRoot / "resources" / "help";
  for (const auto& entry : fs::directory_iterator(help)) {
    const std::string text = ReadText(entry.path());
    for (auto it = std::sregex_iterator(text.begin(), text.end(), link);
         it != std::sregex_iterator(); ++it)
      EXPECT_TRUE(fs::is_regular_file(help / (*it)[1].str()))
          << entry.path().filename() << " links to " << (*it)[1].str();
  }
}

}  // namespace
}  // namespace nilgo
