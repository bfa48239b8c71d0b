/*
 * Pins down how settings are read from and written to sectioned key=value text files, down to the
 * bytes on disk. Most tests put raw bytes or written values into a file in a temporary folder,
 * open a CPrivateProfile on its path, and check either the values it returns or the UTF-16 units
 * left in the file. Defaults such as 77 differ from the expected stored values, so a fallback
 * cannot pass for a successful read. The later tests load the same files into a ProfileText and
 * require the answers of the file reader.
 */
#include "core/settings/private_profile.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <random>
#include <string>

namespace nilgo {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;

// Puts the low byte first by arithmetic, so the result does not depend on the byte order of the
// machine. For example, "[" (U+005B) becomes 5B 00.
std::string Utf16Le(std::u16string_view text) {
  std::string bytes;
  for (char16_t unit : text) {
    bytes += static_cast<char>(unit & 0xFF);
    bytes += static_cast<char>(unit >> 8);
  }
  return bytes;
}

std::string WithMark(std::u16string_view text) { return "\xFF\xFE" + Utf16Le(text); }

// Widens the decimal digits one by one, which is enough because they are ASCII. It numbers the
// keys, as in k0 and k1.
std::u16string Utf16Of(size_t number) {
  const std::string digits = std::to_string(number);
  return std::u16string(digits.begin(), digits.end());
}

// The header every new file starts with, zero unit included.
const std::u16string kHeader = u"[StringTable]\0"s;

// Each test gets its own folder under the system's temporary folder.
class PrivateProfileFile : public ::testing::Test {
 protected:

  std::string PathOf(const std::string& name) const { return (dir_.Path() / name).string(); }

  // Binary mode keeps CR and LF as given on every platform. The stream is a temporary, so the file
  // is closed when the statement ends and can be read on the next line. An existing file is
  // overwritten, which lets loops reuse one name.
  static void WriteBytes(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
  }
  // A file that cannot be opened gives an empty string, not an error.
  static std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  // The file's units after the byte-order mark (which must be there).
  static std::u16string TextOf(const std::string& path) {
    const std::string bytes = ReadBytes(path);
    EXPECT_EQ(bytes.substr(0, 2), "\xFF\xFE");
    std::u16string text;
    // Stops before an odd last byte, which has no partner. The bytes go through unsigned char
    // because a negative char would be sign-extended and set the upper bits of the unit.
    for (size_t i = 2; i + 1 < bytes.size(); i += 2)
      text += static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                    static_cast<unsigned char>(bytes[i + 1]) << 8);
    return text;
  }

  testing::TempDir dir_;
};

// The views point at string literals, which live as long as the program, so the table owns no
// text.
struct EncodingCase {
  std::u16string_view text;
  std::u16string_view stored;    // as the file holds it
  std::u16string_view readBack;  // the encoding is not escaped, so "&" and "_" do not survive
};

// Encoding turns a space into "_" and either CR LF or a lone LF into "&", and drops a lone CR.
// Decoding turns "_" into a space and "&" into CR LF, so "lf\nonly" comes back with CR LF and
// "R&D" comes back on two lines.
const EncodingCase kEncodingCases[] = {
    {u"two words", u"two_words", u"two words"},
    {u"snake_case", u"snake_case", u"snake case"},
    {u"line one\r\nline two", u"line_one&line_two", u"line one\r\nline two"},
    {u"lf\nonly", u"lf&only", u"lf\r\nonly"},
    {u"cr\ralone", u"cralone", u"cralone"},
    {u"R&D", u"R&D", u"R\r\nD"},
    {u"خط اول\r\nخط دوم", u"خط_اول&خط_دوم", u"خط اول\r\nخط دوم"},
    {u"", u"", u""},
};

TEST(PrivateProfileText, EncodeAndDecode) {
  for (const EncodingCase& c : kEncodingCases) {
    EXPECT_EQ(CPrivateProfile::EncodeText(c.text), c.stored);
    EXPECT_EQ(CPrivateProfile::DecodeText(c.stored), c.readBack);
  }
}

TEST_F(PrivateProfileFile, TextsRoundTripThroughTheFile) {
  CPrivateProfile profile(PathOf("round.ini"));
  for (size_t i = 0; i < std::size(kEncodingCases); ++i)
    profile.WriteString(u"S", u"k" + Utf16Of(i), kEncodingCases[i].text);
  const std::u16string text = TextOf(profile.Path());
  for (size_t i = 0; i < std::size(kEncodingCases); ++i) {
    const EncodingCase& c = kEncodingCases[i];
    const std::u16string key = u"k" + Utf16Of(i);
    // The line breaks on both sides make this match a whole line; a longer key or trailing text
    // would not pass.
    EXPECT_NE(text.find(u"\r\n" + key + u"=" + std::u16string(c.stored) + u"\r\n"),
              std::u16string::npos);
    // The row with the empty text matters here: a key that is present with no value gives an empty
    // string, not the default.
    EXPECT_EQ(profile.GetString(u"S", key, u"unused"), c.readBack);
  }
}

TEST_F(PrivateProfileFile, NewFileStartsWithTheStringTableHeader) {
  CPrivateProfile profile(PathOf("new.ini"));
  profile.WriteString(u"Carpet Setting", u"FontFace", u"Tahoma");

  const std::string bytes = ReadBytes(profile.Path());
  // 30 bytes are the 2 of the mark plus 14 units of 2 bytes: the 13 characters of the header and
  // its zero unit. The check stops the test before the substr calls below look at a file that is
  // too short.
  ASSERT_GE(bytes.size(), 30u);
  EXPECT_EQ(bytes.substr(0, 2), "\xFF\xFE");
  EXPECT_EQ(bytes.substr(2, 28), Utf16Le(u"[StringTable]") + std::string(2, '\0'));
  EXPECT_EQ(bytes, WithMark(kHeader + u"\r\n[Carpet Setting]\r\nFontFace=Tahoma\r\n"));
}

TEST_F(PrivateProfileFile, WriteIntCreatesTheFileTheSameWay) {
  CPrivateProfile profile(PathOf("int.ini"));
  // The sign is written as it stands, although GetInt reads a value beginning with "-" as 0.
  profile.WriteInt(u"S", u"n", -5);
  EXPECT_EQ(TextOf(profile.Path()), kHeader + u"\r\n[S]\r\nn=-5\r\n");
}

// Bytes as another program leaves them: the header with its zero unit, mixed line ends,
// blanks around names and values, a section name in other letter cases.
TEST_F(PrivateProfileFile, ReadsFileOfAnotherProgram) {
  const std::string path = PathOf("foreign.ini");
  WriteBytes(path, WithMark(kHeader + u"\r\n[carpet SETTING]\r\n"
                                      u"  RajName = لايه \t\r\n"
                                      u"CodingAd=خط_اول&خط_دوم\r\n"
                                      u"DasteRaj=100\n"
                                      u"TabSize=1200\r"
                                      u"fontface=B Nazanin\r\n"
                                      u"[Other]\r\n"
                                      u"FontSize=9\r\n"));
  const CPrivateProfile profile(path);
  EXPECT_EQ(profile.GetString(u"Carpet Setting", u"RajName", u"رج"), u"لايه");
  EXPECT_EQ(profile.GetString(u"Carpet Setting", u"CodingAd", u""), u"خط اول\r\nخط دوم");
  EXPECT_EQ(profile.GetString(u"Carpet Setting", u"FONTFACE", u""), u"B Nazanin");
  EXPECT_EQ(profile.GetInt(u"Carpet Setting", u"DasteRaj", 20), 100);
  EXPECT_EQ(profile.GetInt(u"Carpet Setting", u"TabSize", 0), 1200);
  // FontSize exists only under [Other], so the search has to stop at the end of the asked section
  // and return the default.
  EXPECT_EQ(profile.GetInt(u"Carpet Setting", u"FontSize", 140), 140);
  EXPECT_EQ(profile.GetInt(u"other", u"FontSize", 140), 9);
  // Defaults are decoded like stored values: "_" becomes a space and "&" a line break.
  EXPECT_EQ(profile.GetString(u"StringTable", u"RajName", u"a_b&c"), u"a b\r\nc");
}

// A writer that adds no break after the header puts the first section right after the zero unit.
TEST_F(PrivateProfileFile, ZeroUnitEndsALine) {
  // With no line break after the header, [S] is found only if the zero unit separates lines as CR
  // and LF do.
  const std::string path = PathOf("zero.ini");
  WriteBytes(path, WithMark(kHeader + u"[S]\r\nk=5\r\n"));
  EXPECT_EQ(CPrivateProfile(path).GetInt(u"S", u"k", 77), 5);
}

// A key that is present but does not begin with digits gives 0; the default is kept for a missing
// key or section. Blanks around the value are ignored, and reading stops at the first character
// that is not a digit. Large values keep their low 32 bits: 4294967297 is 2^32 + 1 and gives 1.
TEST_F(PrivateProfileFile, IntegersAreTheLeadingDigits) {
  struct Case {
    std::u16string_view value;
    int32_t expected;
  };
  const Case cases[] = {
      {u"12abc", 12},
      {u"abc", 0},
      {u"", 0},
      {u"007", 7},
      {u"-5", 0},
      {u"3.9", 3},
      {u" 42 ", 42},
      {u"2147483647", std::numeric_limits<int32_t>::max()},
      {u"2147483648", std::numeric_limits<int32_t>::min()},  // wraps modulo 2^32
      {u"4294967297", 1},
  };
  std::u16string text = u"[S]\r\n";
  for (size_t i = 0; i < std::size(cases); ++i)
    text += u"k" + Utf16Of(i) + u"=" + std::u16string(cases[i].value) + u"\r\n";
  const std::string path = PathOf("ints.ini");
  // This file has no [StringTable] header, so reading must not depend on one.
  WriteBytes(path, WithMark(text));

  const CPrivateProfile profile(path);
  for (size_t i = 0; i < std::size(cases); ++i)
    EXPECT_EQ(profile.GetInt(u"S", u"k" + Utf16Of(i), 77), cases[i].expected) << i;
  EXPECT_EQ(profile.GetInt(u"S", u"missing", 77), 77);
  EXPECT_EQ(profile.GetInt(u"Missing", u"k0", 77), 77);
}

TEST_F(PrivateProfileFile, LongValuesAreCutAt2559Units) {
  CPrivateProfile profile(PathOf("long.ini"));
  const std::u16string longest(CPrivateProfile::kMaxValueLength, u'x');
  profile.WriteString(u"S", u"fits", longest);
  // Three units over the limit: the read must return exactly the first kMaxValueLength units. The
  // test does not settle whether the cut is made when writing or when reading.
  profile.WriteString(u"S", u"long", longest + u"yyy");
  EXPECT_EQ(profile.GetString(u"S", u"fits", u""), longest);
  EXPECT_EQ(profile.GetString(u"S", u"long", u""), longest);
}

// A key is replaced in its own line, a new key joins the end of its section, a new section the
// end of the file; names match whatever their letter case.
TEST_F(PrivateProfileFile, WritesEditTheFileInPlace) {
  CPrivateProfile profile(PathOf("edit.ini"));
  profile.WriteString(u"S", u"a", u"1");
  profile.WriteString(u"S", u"b", u"2");
  profile.WriteString(u"T", u"x", u"9");
  // [T] already follows [S] by now, so this line has to be inserted before [T] and not appended to
  // the file.
  profile.WriteString(u"S", u"c", u"3");
  // The section and key are found in spite of their other letter case, and the line keeps the
  // spelling already in the file: the result is b=new_value, not B=new_value.
  profile.WriteString(u"s", u"B", u"new value");
  EXPECT_EQ(TextOf(profile.Path()),
            kHeader + u"\r\n[S]\r\na=1\r\nb=new_value\r\nc=3\r\n[T]\r\nx=9\r\n");
  EXPECT_EQ(profile.GetString(u"S", u"a", u""), u"1");
  EXPECT_EQ(profile.GetString(u"S", u"b", u""), u"new value");
}

TEST_F(PrivateProfileFile, EditsKeepTheRestOfAForeignFile) {
  const std::string path = PathOf("keep.ini");
  WriteBytes(path, WithMark(u"; note\n[S]\nk = old\n\n[T]\nx=1"));
  CPrivateProfile profile(path);
  profile.WriteString(u"S", u"k", u"v");
  profile.WriteString(u"T", u"y", u"2");
  profile.WriteString(u"S", u"n", u"3");
  // Comments, blank lines and existing LF endings stay. The changed line loses the blanks around
  // "=" but keeps its LF, while added lines end in CR LF. The n line goes after the last key of
  // [S], ahead of the blank line. The unfinished x=1 first gets a line break, or y=2 would run on
  // from it.
  EXPECT_EQ(TextOf(path), u"; note\n[S]\nk=v\nn=3\r\n\n[T]\nx=1\r\ny=2\r\n");
}

TEST_F(PrivateProfileFile, DamagedOrForeignFilesGiveDefaults) {
  // The 7 bytes of the cut case are the mark, "[" and "S" in two bytes each, and half of "]", so
  // the section name is never closed. In the code page case, DD D1 is not valid UTF-8, and that
  // rules out the whole file, including its readable k=5.
  const std::pair<const char*, std::string> cases[] = {
      {"empty", ""},
      {"mark only", "\xFF\xFE"},
      {"cut inside the section name", WithMark(u"[S]\r\nk=5\r\n").substr(0, 7)},
      {"UTF-16 without mark", Utf16Le(u"[S]\r\nk=5\r\n")},
      {"an Arabic code page", "[S]\r\nk=5\r\nname=\xDD\xD1\xD4\r\n"},
  };
  // A file that does not exist behaves like an unreadable one, and its string default is still
  // decoded.
  const CPrivateProfile missing(PathOf("missing.ini"));
  EXPECT_EQ(missing.GetInt(u"S", u"k", 77), 77);
  EXPECT_EQ(missing.GetString(u"S", u"k", u"a_b"), u"a b");
  for (const auto& [name, bytes] : cases) {
    const std::string path = PathOf("bad.ini");
    WriteBytes(path, bytes);
    const CPrivateProfile profile(path);
    EXPECT_EQ(profile.GetInt(u"S", u"k", 77), 77) << name;
    EXPECT_EQ(profile.GetString(u"S", u"k", u"a_b"), u"a b") << name;
  }
}

TEST_F(PrivateProfileFile, TruncatedFileKeepsItsWholeUnits) {
  const std::string path = PathOf("cut.ini");
  const std::string whole = WithMark(u"[S]\r\nk=123");
  // Dropping the last byte leaves half of the "3". That half is ignored, so the value is 12.
  WriteBytes(path, whole.substr(0, whole.size() - 1));
  EXPECT_EQ(CPrivateProfile(path).GetInt(u"S", u"k", 77), 12);
}

TEST_F(PrivateProfileFile, ForeignFileIsReplacedByTheFirstWrite) {
  const std::string path = PathOf("cp1256.ini");
  WriteBytes(path, "[S]\nk=5\nname=\xDD\xD1\xD4\n");
  CPrivateProfile profile(path);
  profile.WriteInt(u"S", u"k", 6);
  // The old content could not be decoded, so nothing of it is carried over: the name line is gone
  // and the file starts again with the standard header.
  EXPECT_EQ(TextOf(path), kHeader + u"\r\n[S]\r\nk=6\r\n");
}

// Files saved by other editors: UTF-8 with or without its mark and UTF-16 big-endian are read
// like the program's own, and the first write keeps their content in the program's form.
TEST_F(PrivateProfileFile, Utf8AndBigEndianFilesAreReadAndKept) {
  const std::u16string text = u"[Carpet Setting]\nCarpetName=فرش_کاشان\nDasteRaj=30\n";
  std::string utf8;
  for (const char16_t unit : text) {
    if (unit < 0x80) {
      utf8 += char(unit);
    } else {  // the Persian letters here are all below U+0800: two bytes each
      // The lead byte takes the bits above the low six, and the second byte takes those six. For
      // example, U+0641 becomes D9 81.
      utf8 += char(0xC0 | (unit >> 6));
      utf8 += char(0x80 | (unit & 0x3F));
    }
  }
  std::string bigEndian = "\xFE\xFF";
  for (const char16_t unit : text) bigEndian += {char(unit >> 8), char(unit & 0xFF)};
  const std::pair<const char*, std::string> cases[] = {
      {"UTF-8", utf8},
      {"UTF-8 with its mark", "\xEF\xBB\xBF" + utf8},
      {"UTF-16 big-endian", bigEndian},
  };
  for (const auto& [name, bytes] : cases) {
    const std::string path = PathOf("other.ini");
    WriteBytes(path, bytes);
    CPrivateProfile profile(path);
    EXPECT_EQ(profile.GetString(u"Carpet Setting", u"CarpetName", u""), u"فرش کاشان") << name;
    EXPECT_EQ(profile.GetInt(u"Carpet Setting", u"DasteRaj", 20), 30) << name;
    profile.WriteInt(u"Carpet Setting", u"TabSize", 2);
    // TextOf also checks the little-endian mark, so this shows the file was converted. The old LF
    // endings remain, no [StringTable] header is put in front, and just the added line ends in CR
    // LF.
    EXPECT_EQ(TextOf(path), text + u"TabSize=2\r\n") << name;
  }
}

TEST_F(PrivateProfileFile, RandomBytesNeitherCrashNorBlockWrites) {
  // The fixed seed gives the same bytes on every run, so a failing round can be repeated.
  std::mt19937 random(20240611);
  for (int round = 0; round < 60; ++round) {
    std::string bytes(random() % 4096, '\0');
    for (char& b : bytes) b = static_cast<char>(random());
    // Even rounds carry the UTF-16 mark, so their noise is taken as text and parsed. Odd rounds
    // have no mark and are expected to be rejected as a whole.
    const bool marked = round % 2 == 0;
    if (marked) bytes = "\xFF\xFE" + bytes;
    const std::string path = PathOf("noise" + std::to_string(round) + ".ini");
    WriteBytes(path, bytes);

    CPrivateProfile profile(path);
    const std::u16string read = profile.GetString(u"Carpet Setting", u"CodingAd", u"def");
    const int32_t number = profile.GetInt(u"Carpet Setting", u"DasteRaj", 20);
    // Marked noise might happen to hold something readable, so its values are not checked; those
    // two reads only have to return.
    if (!marked) {
      EXPECT_EQ(read, u"def");
      EXPECT_EQ(number, 20);
    }
    // Whatever the noise holds, a section and key written afterwards must be found again with the
    // exact text.
    profile.WriteString(u"Nilgo Check", u"Value", u"خط اول\r\nخط دوم");
    EXPECT_EQ(profile.GetString(u"Nilgo Check", u"Value", u""), u"خط اول\r\nخط دوم") << round;
  }
}

TEST_F(PrivateProfileFile, WriteFailuresAreSilent) {
  // A write does not create missing folders, and its failure does not throw; the next read falls
  // back to the default.
  CPrivateProfile noFolder(PathOf("no/such/folder/x.ini"));
  EXPECT_NO_THROW(noFolder.WriteString(u"S", u"k", u"v"));
  EXPECT_FALSE(fs::exists(noFolder.Path()));
  EXPECT_EQ(noFolder.GetString(u"S", u"k", u"def"), u"def");

  const std::string folder = PathOf("folder.ini");
  // A folder standing at the path must survive the write attempt and read as if it held no
  // settings.
  fs::create_directory(folder);
  CPrivateProfile onFolder(folder);
  EXPECT_NO_THROW(onFolder.WriteInt(u"S", u"k", 1));
  EXPECT_TRUE(fs::is_directory(folder));
  EXPECT_EQ(onFolder.GetInt(u"S", u"k", 77), 77);

  CPrivateProfile noPath{std::string()};
  EXPECT_NO_THROW(noPath.WriteInt(u"S", u"k", 1));
  EXPECT_EQ(noPath.GetInt(u"S", u"k", 77), 77);
}

TEST_F(PrivateProfileFile, WritesLeaveNoTemporaryFiles) {
  CPrivateProfile profile(PathOf("only.ini"));
  for (int i = 0; i < 5; ++i) profile.WriteInt(u"S", u"k" + Utf16Of(i), i);
  // Counts the entries of the folder: after five writes only the profile itself may be there.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_.Path()), fs::directory_iterator()), 1);
}

// Reads from memory find what the file reader finds, key for key: the reader is the oracle.
TEST_F(PrivateProfileFile, ReadsFromMemoryMatchTheFileReader) {
  const std::u16string texts[] = {
      kHeader + u"\r\n[carpet SETTING]\r\n  RajName = لايه \t\r\nCodingAd=خط_اول&خط_دوم\r\n"
                u"DasteRaj=100\nTabSize=1200\rfontface=B Nazanin\r\n[Other]\r\nFontSize=9\r\n",
      // A repeated section and a repeated key: only the first of each counts.
      u"[S]\r\nk=1\r\nk=2\r\n[T]\r\nk=3\r\n[s]\r\nk=4\r\nj=5\r\n",
      // Keys before any section, blank names, "=" in values, a section without a close.
      u"k=0\r\n[]\r\nk=6\r\n[S\r\nk=7\r\n[S]\r\n=8\r\nk==9=\r\n[ T ]\r\n j =10",
      std::u16string(u"[S]\0k=11\0[T]\0k=12", 20),
      u"",
  };
  // The names include other letter cases, surrounding blanks, an empty name and names that match
  // nothing, so misses are compared as well as hits.
  const std::u16string sections[] = {u"Carpet Setting", u"other", u"S", u"s", u"T", u" T ",
                                     u"StringTable", u"", u"X"};
  const std::u16string keys[] = {u"RajName", u"CodingAd", u"FONTFACE", u"DasteRaj", u"TabSize",
                                 u"FontSize", u"k", u"j", u" j ", u"", u"none"};
  for (size_t t = 0; t < std::size(texts); ++t) {
    const std::string path = PathOf("oracle" + std::to_string(t) + ".ini");
    WriteBytes(path, WithMark(texts[t]));
    // Both readers take the same file, so any difference comes from their parsing and not from the
    // input.
    const CPrivateProfile file(path);
    ProfileText memory;
    std::string error;
    ASSERT_TRUE(memory.Load(path, error)) << error;
    for (const std::u16string& section : sections) {
      for (const std::u16string& key : keys) {
        SCOPED_TRACE(::testing::Message() << "text " << t << " key of length " << key.size());
        // The underscore in the default shows whether both readers decode defaults in the same
        // way.
        EXPECT_EQ(memory.GetString(section, key, u"d_e"), file.GetString(section, key, u"d_e"));
        EXPECT_EQ(memory.GetWholeString(section, key, u""), file.GetWholeString(section, key, u""));
        EXPECT_EQ(memory.GetInt(section, key, -3), file.GetInt(section, key, -3));
      }
    }
    // A write is seen by the next read.
    memory.WriteString(u"S", u"k", u"new value");
    EXPECT_EQ(memory.GetString(u"S", u"k", u""), u"new value");
  }
}

// A file larger than any settings file of ours gives the defaults at once and is never
// rewritten; the reason names the file.
TEST_F(PrivateProfileFile, FilesTooLargeToBeOursGiveDefaultsAndStand) {
  // The wanted key comes first in the file, so a reader that took just the beginning would return
  // 1. The expected 7 shows that the file is turned down whole.
  const std::string path = PathOf("huge.ini");
  std::u16string text = u"[S]\r\nk=1\r\n[Padding]\r\n";
  while (text.size() * 2 <= kMaxProfileBytes) text += u"p=" + std::u16string(500, u'x') + u"\r\n";
  WriteBytes(path, WithMark(text));
  const std::string before = ReadBytes(path);
  CPrivateProfile file(path);
  EXPECT_EQ(file.GetInt(u"S", u"k", 7), 7);
  // The refused write is reported through the return value.
  EXPECT_FALSE(file.WriteInt(u"S", u"k", 2));
  ProfileText memory;
  std::string error;
  EXPECT_FALSE(memory.Load(path, error));
  EXPECT_EQ(error, ProfileTooLargeText(path));
  EXPECT_NE(error.find(path), std::string::npos);
  EXPECT_EQ(memory.GetInt(u"S", u"k", 7), 7);
  // Compares the bytes on disk, so even a rewrite that kept the meaning but changed the form would
  // fail.
  EXPECT_EQ(ReadBytes(path), before);
  // Just under the limit is still read.
  WriteBytes(path, WithMark(text.substr(0, kMaxProfileBytes / 2 - 1)));
  // The text is cut to kMaxProfileBytes / 2 - 1 units, which with the 2 bytes of the mark stays
  // within the limit. The profile object is the one that met the oversized file, so it must look
  // at the new content and not hold on to the earlier refusal.
  EXPECT_EQ(file.GetInt(u"S", u"k", 7), 1);
}

}  // namespace
}  // namespace nilgo
