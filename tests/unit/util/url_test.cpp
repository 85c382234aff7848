/*
 * Checks the address helpers against tables of inputs and exact results, printing the input with a
 * failure so that its row can be found. The tables also fix the results for malformed and unusual
 * addresses, so a change in those shows up as a failure too. Two tests go beyond tables: one asks
 * the real file system through a temporary folder, on Windows only, and one compares the removal
 * of dot segments on random paths with a slower loop kept here as the reference.
 */
#include "util/mytool_url.h"

#include "tests/unit/util/test_tempdir.h"
#include "util/mytool_paths.h"
#include "util/mytool_strings.h"

#include <gtest/gtest.h>

#include <random>

namespace {

TEST(CrackUrl, SplitsAnAddressIntoItsParts) {
    // The expected records are filled by position, so the rows depend on the order of the fields
    // in RCrackUrl, the same order as the checks below.
    const struct {
        const char* Url;
        RCrackUrl Expected;
    } cases[] = {
        {"http://u:p@www.example.com:8080/a/b?x=1#y",
         {true, "http", "www.example.com:8080", "a/b?x=1#y", "www.example.com", "8080",
          "example.com", "u", "p"}},
        // No "://": the first two characters go, and the record is invalid.
        {"mailto:someone@example.com",
         {false, "", "example.com", "", "example.com", "", "example.com", "ilto", "someone"}},
        // Three slashes: no host, the path begins with the drive.
        {"file:///C:/x", {true, "file", "", "C:/x", "", "", ".", "", ""}},
        {"HTTPS://host?q=1", {true, "HTTPS", "host", "?q=1", "host", "", ".host", "", ""}},
        {"http://host//a", {true, "http", "host", "a", "host", "", ".host", "", ""}},
        // Only the first "@" ends the user part.
        {"http://a@b@host/p", {true, "http", "b@host", "p", "b@host", "", ".b@host", "a", ""}},
        // An IPv6 literal is cut at its last ":".
        {"http://[::1]:81/x", {true, "http", "[::1]:81", "x", "[::1]", "81", ".[::1]", "", ""}},
        {"http://[::1]/x", {true, "http", "[::1]", "x", "[:", "1", ".[:", "", ""}},
        {"gopher://host/x", {false, "gopher", "host", "x", "host", "", ".host", "", ""}},
        {"http:///x", {false, "http", "", "x", "", "", ".", "", ""}},
        {"", {false, "", "", "", "", "", ".", "", ""}},
    };
    for (const auto& c : cases) {
        const RCrackUrl r = CrackUrl(c.Url);
        const RCrackUrl& e = c.Expected;
        EXPECT_EQ(r.Valid, e.Valid) << c.Url;
        EXPECT_EQ(r.Protocol, e.Protocol) << c.Url;
        EXPECT_EQ(r.HostPort, e.HostPort) << c.Url;
        EXPECT_EQ(r.Path, e.Path) << c.Url;
        EXPECT_EQ(r.Host, e.Host) << c.Url;
        EXPECT_EQ(r.Port, e.Port) << c.Url;
        EXPECT_EQ(r.MainDomain, e.MainDomain) << c.Url;
        EXPECT_EQ(r.User, e.User) << c.Url;
        EXPECT_EQ(r.Password, e.Password) << c.Url;
    }
}

// A known second-level label before a country code counts as part of the suffix, whatever its
// case: "a.b.GOV.au" keeps three labels. When nothing stands before the suffix, the result starts
// with a dot, which is why an empty host gives "." here and in the CrackUrl rows.
TEST(MainDomain, KeepsTheRegistrablePartOfAHost) {
    const std::pair<const char*, const char*> cases[] = {
        {"news.bbc.co.uk", "bbc.co.uk"},
        {"www.example.org", "example.org"},
        {"a.b.GOV.au", "b.GOV.au"},
        {"x.edu.cn", "x.edu.cn"},
        {"example.com", "example.com"},
        {"localhost", ".localhost"},
        {"co.uk", ".co.uk"},
        {"", "."},
    };
    for (const auto& [host, expected] : cases)
        EXPECT_EQ(MainDomain(host), expected) << host;
}

// Schemes match in either case but need both slashes, and the bare prefix is enough. A drive path
// needs the backslash, so "C:/x" is not one.
TEST(UrlKinds, WebFileDriveAndSharePaths) {
    EXPECT_TRUE(IsHttpUrl("HTTPS://x"));
    EXPECT_TRUE(IsHttpUrl("http://"));
    EXPECT_FALSE(IsHttpUrl("ftp://x"));
    EXPECT_TRUE(IsFileUrl("File://x"));
    EXPECT_FALSE(IsFileUrl("file:/x"));
    EXPECT_TRUE(IsDrivePath("C:\\x"));
    EXPECT_FALSE(IsDrivePath("C:/x"));
    EXPECT_TRUE(IsUncPath("\\\\server\\share"));
    EXPECT_TRUE(IsLocalPath("\\\\server"));
    EXPECT_TRUE(IsLocalPath("D:\\"));
    EXPECT_FALSE(IsLocalPath("http://x/"));
}

// A "%" without two hex digits stays as text and decoding goes on behind it: "%zz%41" keeps "%zz"
// and turns "%41" into "A". Escapes give bytes, so a UTF-8 character takes two or more of them.
TEST(UrlDecode, DecodesOnlyWholeEscapes) {
    const std::pair<const char*, const char*> cases[] = {
        {"a%20b", "a b"},
        {"%41%4a%4A", "AJJ"},
        {"100%", "100%"},
        {"%2", "%2"},
        {"%zz%41", "%zzA"},
        {"%C3%A9", "\xC3\xA9"},
        {"no escapes", "no escapes"},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(UrlDecode(text), expected) << text;
    // This case stands outside the table because a plain C string would end at the zero byte; the
    // length 2 keeps both characters.
    EXPECT_EQ(UrlDecode("%00x"), std::string("\0x", 2));
}

// With two "#" the last one is cut: "a#b#c" becomes "a#b". An anchor that begins with "/" or "!"
// stays.
TEST(StripUrlAnchor, CutsOnlyAPagesAnchor) {
    const std::pair<const char*, const char*> cases[] = {
        {"http://h/p.html#top", "http://h/p.html"},
        {"http://h/app#/route/x", "http://h/app#/route/x"}, // a route of the page's own
        {"http://h/app#!x", "http://h/app#!x"},
        {"http://h/p?x=1#top", "http://h/p?x=1#top"}, // the "#" after a query stays
        {"http://h/a#b#c", "http://h/a#b"},
        {"http://h/p", "http://h/p"},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(StripUrlAnchor(text), expected) << text;
    // The query goes from the first "?", and the folder keeps its closing slash; without a slash
    // there is no folder.
    EXPECT_EQ(StripUrlQuery("http://h/p?x=1?y"), "http://h/p");
    EXPECT_EQ(ExtractUrlDir("http://h/a/b.html"), "http://h/a/");
    EXPECT_EQ(ExtractUrlDir("b.html"), "");
}

// A bare "?" or "#" ends the path, while an encoded "%23" becomes part of the file name, so
// cutting has to come before decoding. Runs of slashes shrink to one backslash, and text that is
// neither a file address nor a drive path comes back unchanged.
TEST(FileUrlToPath, GivesAWindowsPath) {
    const std::pair<const char*, const char*> cases[] = {
        {"file:///C:/Program%20Files/a.txt", "C:\\Program Files\\a.txt"},
        {"file://server/share/b.txt", "\\\\server\\share\\b.txt"},
        {"file:///share/x.txt", "\\\\share\\x.txt"}, // no host and no drive: a share
        {"FILE:///C:/a%23b%26c.txt", "C:\\a#b&c.txt"},
        {"file:///C:/a.html?x=1#top", "C:\\a.html"},
        {"file:///C:/a.html#top", "C:\\a.html"},
        {"file:///C:/%C3%A9t%C3%A9.txt", "C:\\\xC3\xA9t\xC3\xA9.txt"},
        {"file:///C://a///b", "C:\\a\\b"},
        {"C:/x/y", "C:\\x\\y"},
        {"http://h/x", "http://h/x"},
        {"relative/x", "relative/x"},
    };
    for (const auto& [url, expected] : cases)
        EXPECT_EQ(FileUrlToPath(url), expected) << url;
}

// By name alone, the last segment decides: it needs a dot that is not its first character. "a.b/c"
// fails because the dot belongs to the folder, and a query does not count.
TEST(UrlHasFileName, TellsFilesFromFolders) {
    const std::pair<const char*, bool> cases[] = {
        {"http://h/dir/", false},
        {"http://h/page.php?id=1", true},
        {"http://h/dir", false},
        {"http://h/1.2", true},
        {"http://h/", false},
        {"http://h", false},
        {"http://h/.htaccess", false},
        {"http://h/a/PIC.JPG", true},
        {"http://h/a.b/c", false},
        {"http://h/x.cgi?y=1", true},
        {"", false},
        // A share of another computer is judged by its name, never asked about.
        {"file://somehost/share/x.txt", true},
        {"file://somehost/share/folder", false},
    };
    for (const auto& [url, expected] : cases)
        EXPECT_EQ(UrlHasFileName(url), expected) << url;
    // The extension is compared with its case and without the query; a text shorter than the
    // extension does not match.
    EXPECT_TRUE(UrlEndsWithExt("a.php?x", ".php"));
    EXPECT_FALSE(UrlEndsWithExt("a.PHP", ".php"));
    EXPECT_FALSE(UrlEndsWithExt("hp", ".php"));
}

#ifdef _WIN32
// Both names would mislead a check by name: "pictures.d" looks like a file but is a folder on
// disk, and "missing" looks like a folder but is not one there.
TEST(UrlHasFileName, AsksTheFileSystemAboutLocalPaths) {
    TTempDir temp;
    const std::string folder = ReplaceChar(temp.Path("pictures.d"), '\\', '/');
    std::filesystem::create_directories(Utf8Path(folder));
    EXPECT_FALSE(UrlHasFileName("file:///" + folder));
    EXPECT_FALSE(UrlHasFileName(ReplaceChar(folder, '/', '\\')));
    EXPECT_TRUE(UrlHasFileName("file:///" + folder + "/missing"));
}
#endif

// Surplus "/../" at the root is dropped. Blanks are encoded in web addresses but decoded in file
// addresses, and mailto, tel and addresses without a scheme come back as they were.
TEST(ResolveRelativeUrl, TidiesAnAddress) {
    const std::pair<const char*, const char*> cases[] = {
        {"http://h/a/b/../c/./d.html", "http://h/a/c/d.html"},
        {"http://h/../../x", "http://h/x"},
        {"http://h/a/../../x", "http://h/x"},
        {"http://h/./a", "http://h/a"},
        {"HTTP://h/a?b=1&AMP;c=2", "http://h/a?b=1&c=2"},
        {"http://h/a b.html", "http://h/a%20b.html"},
        {"file:///C:/My%20Docs/a b.txt", "file:///C:/My Docs/a b.txt"},
        {"http://user@h/a", "http://h/a"}, // a user without a password is dropped
        {"http://u:p@h/a", "http://u:p@h/a"},
        {"http://h", "http://h/"},
        {"http://h/a/..?x=/../", "http://h/a/..?x=/../"}, // the query is left alone
        {"mailto:Someone@Example.com", "mailto:Someone@Example.com"},
        {"TEL:+1 555", "TEL:+1 555"},
        {"/x/../y", "/x/../y"},
        {"", ""},
    };
    for (const auto& [url, expected] : cases)
        EXPECT_EQ(ResolveRelativeUrl(url), expected) << url;
}

// Steps 3 to 5 as the loop that removes the first "/../" until none is left, the reference of
// the one-pass removal.
std::string TidyPathByRepeatedRemoval(std::string path) {
    for (std::size_t at; (at = path.find("/../")) != std::string::npos;) {
        // Finds the slash before the segment to remove. In "a/b/../c" at is 3 and before is 1, so
        // five characters from index 2 go and "a/c" is left. At 0 the search is skipped, because
        // at - 1 would wrap round.
        const std::size_t before = at == 0 ? std::string::npos : path.rfind('/', at - 1);
        if (before == std::string::npos)
            path.erase(0, at + 4);
        else
            path.erase(before + 1, at + 4 - (before + 1));
    }
    // A leading "./" has no slash before it, so the replacement below would miss it.
    if (StartsWith(path, "./"))
        path.erase(0, 2);
    path = ReplaceAll(path, "/./", "/", false);
    if (path.empty() || path.front() != '/')
        path.insert(0, "/");
    // Erases three of the four characters, so the last slash becomes the new start: "../x" has
    // become "/../x" by now and ends as "/x".
    while (StartsWith(path, "/../"))
        path.erase(0, 3);
    return path;
}

// The fixed seed gives the same 20000 paths on each run, 0 to 13 characters long. With just three
// characters to draw from, dots and slashes meet often.
TEST(ResolveRelativeUrl, RemovesDotSegmentsAsTheRepeatedRemovalDoes) {
    std::mt19937 random(7);
    const char alphabet[] = {'a', '.', '/'};
    for (int n = 0; n < 20000; ++n) {
        std::string path;
        const int length = int(random() % 14);
        for (int i = 0; i < length; ++i)
            path += alphabet[random() % 3];
        // Leading slashes are stripped on both sides of the reference because the address supplies
        // its own single slash.
        const std::string expected =
            "http://h/" +
            StripLeadingSlashes(TidyPathByRepeatedRemoval(std::string(StripLeadingSlashes(path))));
        ASSERT_EQ(ResolveRelativeUrl("http://h/" + path), expected) << path;
    }
}

// The base has a port, a query and an anchor to show what survives: "?p=2" replaces the query and
// drops the anchor, while "#end" keeps the query. "a:b/c" counts as having a scheme and stays
// unchanged.
TEST(ResolveUrlReference, MakesALocationAbsolute) {
    const char* base = "http://h:81/a/b.html?q=1#top";
    const std::pair<const char*, const char*> cases[] = {
        {"c.html", "http://h:81/a/c.html"},
        {"../up", "http://h:81/up"},
        {"/x", "http://h:81/x"},
        {"//other/y", "http://other/y"},
        {"?p=2", "http://h:81/a/b.html?p=2"},
        {"#end", "http://h:81/a/b.html?q=1#end"},
        {"https://z/", "https://z/"},
        {"ftp://f/x", "ftp://f/x"},
        {"file:///C:/x", "file:///C:/x"},
        {"a:b/c", "a:b/c"},
    };
    for (const auto& [reference, expected] : cases)
        EXPECT_EQ(ResolveUrlReference(base, reference), expected) << reference;
    EXPECT_EQ(ResolveUrlReference("http://h", "x"), "http://h/x");
    EXPECT_EQ(ResolveUrlReference("http://h/a/", "x y"), "http://h/a/x%20y");
}

// Punctuation that ends a sentence is left out of the address, and a host without a dot is not
// accepted.
TEST(ExtractFirstUrl, FindsTheFirstWebOrFtpAddress) {
    const std::pair<const char*, const char*> cases[] = {
        {"See http://www.example.com/page. Next", "http://www.example.com/page"},
        {"at FTP://files.example.org/x.zip, or", "FTP://files.example.org/x.zip"},
        {"https://a.b/c?d=1&e=2#f)", "https://a.b/c?d=1&e=2#f"},
        {"http://localhost/ has no dot", ""},
        {"no address here", ""},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(ExtractFirstUrl(text), expected) << text;
}

// Rows with zero bytes inside give their length, or the string would stop at the first one. The
// Exif row is split in two literals because the "E" would otherwise be read as another hex digit
// of the escape before it.
TEST(SniffFileType, GuessesFromTheFirstBytes) {
    const std::pair<std::string, const char*> cases[] = {
        {"GIF89a\x01\x00", ".gif"},
        {std::string("\xFF\xD8\xFF\xE0\x00\x10JFIF\x00", 11), ".jpg"},
        {std::string("\xFF\xD8\xFF\xDB\x00\x43", 6), ".jpg"},
        {std::string("\xFF\xD8\xFF\xE1\x00\x18"
                     "Exif\x00\x00",
                     12),
         ""}, // an Exif header
        {"\x89PNG\r\n\x1a\n", ".png"},
        {std::string("RIFF\x24\x00\x00\x00WEBPVP8 ", 16), ".webp"},
        {"FWS\x0A", ".swf"},
        {"wOF2\x00", ".woff"},
        {"BM6\x00", ".bmp"},
        {"%PDF-1.4", ".pdf"},
        {std::string("\x00\r\n  <svg xmlns=\"x\">", 20), ".svg"},
        {"  \r\n\t ", ""},
        {"", ""},
        {"<html>", ""},
    };
    for (const auto& [bytes, expected] : cases)
        EXPECT_EQ(SniffFileType(bytes), expected) << bytes;
}

} // namespace
