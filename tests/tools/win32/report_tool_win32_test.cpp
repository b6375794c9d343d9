// SPDX-License-Identifier: MIT
// The Windows dirvek-report.exe run as a user runs it, on fixtures that
// scripts/test-windows-report.sh makes: a folder tree on the Linux side with
// the Linux dirvek-report's CSV and summary of it, spelled as Windows sees
// them through Z:, and a tree with a folder no one may read. Other trees are
// made by the tests themselves.
#include "core/file/summary_file.h"
#include "core/text/json_reader.h"
#include "core/units/number_format.h"
#include "platform/text_file.h"
#include "platform/win32/long_path.h"
#include "platform/win32/wide_text.h"
#include "tests/platform/win32/windows_fixture.h"
#include "tools/report/report_locale.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <optional>
#include <sstream>
#include <utility>
#include <vector>
#include <windows.h>

namespace dirvek::test {
namespace {

    using platform::toUtf8;
    using platform::toWide;

    // A setting of scripts/test-windows-report.sh; the test fails when it is missing.
    std::string reportFixture(const char* name)
    {
        const DWORD size = ::GetEnvironmentVariableW(toWide(name).c_str(), nullptr, 0);
        EXPECT_NE(size, 0u) << name << " is not set: run these tests with scripts/test-windows-report.sh";
        if (size == 0)
            return {};
        std::wstring value(size, L'\0');
        value.resize(::GetEnvironmentVariableW(toWide(name).c_str(), value.data(), size));
        return toUtf8(value);
    }

    // The built program, found from this one's folder as the build lays them out.
    std::wstring programPath()
    {
        wchar_t self[MAX_PATH + 1] = {};
        std::wstring path(self, ::GetModuleFileNameW(nullptr, self, MAX_PATH + 1));
        path = path.substr(0, path.find_last_of(L'\\') + 1) + toWide(DIRVEK_REPORT_FROM_TEST);
        return platform::withoutPrefix(platform::systemPath(path));
    }

    // One argument as CommandLineToArgvW reads it back: quoted, the
    // backslashes before a quote doubled.
    std::wstring quoted(const std::wstring& argument)
    {
        std::wstring out = L"\"";
        std::size_t backslashes = 0;
        for (const wchar_t c : argument) {
            if (c == L'\\') {
                ++backslashes;
                continue;
            }
            out.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
            backslashes = 0;
            out += c;
        }
        out.append(backslashes * 2, L'\\');
        return out + L"\"";
    }

    // A change to the environment the program starts with: a value, or
    // nullopt to leave the variable out.
    using Setting = std::pair<std::string, std::optional<std::string>>;

    std::wstring environmentBlock(const std::vector<Setting>& changes)
    {
        std::wstring block;
        const auto changed = [&changes](const std::wstring& entry) {
            for (const Setting& change : changes) {
                const std::wstring name = toWide(change.first) + L"=";
                if (entry.size() >= name.size()
                    && ::CompareStringOrdinal(entry.data(), static_cast<int>(name.size()), name.data(),
                           static_cast<int>(name.size()), TRUE)
                        == CSTR_EQUAL)
                    return true;
            }
            return false;
        };
        wchar_t* strings = ::GetEnvironmentStringsW();
        for (const wchar_t* entry = strings; *entry != L'\0'; entry += std::wcslen(entry) + 1) {
            if (!changed(entry))
                block.append(entry).push_back(L'\0');
        }
        ::FreeEnvironmentStringsW(strings);
        for (const Setting& change : changes) {
            if (change.second)
                block.append(toWide(change.first + "=" + *change.second)).push_back(L'\0');
        }
        block.push_back(L'\0');
        return block;
    }

    struct ToolRun {
        DWORD status = 0;
        std::string out; // the bytes written to standard output
        std::string err;
    };

    // Runs dirvek-report.exe with standard output and error in files.
    ToolRun runReport(const std::vector<std::string>& arguments, const std::vector<Setting>& environment = {})
    {
        TempFolder streams;
        SECURITY_ATTRIBUTES inherited { sizeof inherited, nullptr, TRUE };
        const auto open = [&](const std::wstring& name, DWORD access, DWORD creation) {
            return ::CreateFileW(name.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherited,
                creation, FILE_ATTRIBUTE_NORMAL, nullptr);
        };
        const HANDLE in = open(L"NUL", GENERIC_READ, OPEN_EXISTING);
        const HANDLE out = open(toWide(streams / "out"), GENERIC_WRITE, CREATE_ALWAYS);
        const HANDLE err = open(toWide(streams / "err"), GENERIC_WRITE, CREATE_ALWAYS);
        STARTUPINFOW startup {};
        startup.cb = sizeof startup;
        startup.dwFlags = STARTF_USESTDHANDLES;
        startup.hStdInput = in;
        startup.hStdOutput = out;
        startup.hStdError = err;
        const std::wstring program = programPath();
        std::wstring commandLine = quoted(program);
        for (const std::string& argument : arguments)
            commandLine += L" " + quoted(toWide(argument));
        std::wstring block = environmentBlock(environment);
        PROCESS_INFORMATION process {};
        ToolRun run;
        const bool started = ::CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, TRUE,
            CREATE_UNICODE_ENVIRONMENT, block.data(), nullptr, &startup, &process);
        const DWORD startError = ::GetLastError();
        for (const HANDLE handle : { in, out, err })
            ::CloseHandle(handle);
        EXPECT_TRUE(started) << "cannot start " << toUtf8(program) << ": error " << startError;
        if (!started)
            return run;
        const bool ended = ::WaitForSingleObject(process.hProcess, 120000) == WAIT_OBJECT_0;
        EXPECT_TRUE(ended) << "still running after 2 minutes";
        if (!ended)
            ::TerminateProcess(process.hProcess, 999);
        ::GetExitCodeProcess(process.hProcess, &run.status);
        ::CloseHandle(process.hProcess);
        ::CloseHandle(process.hThread);
        run.out = fileBytes(streams / "out");
        run.err = fileBytes(streams / "err");
        return run;
    }

    // The document json holds; a test that gets none fails, saying why.
    JsonValue parsed(const std::string& json)
    {
        std::string error;
        std::optional<JsonValue> document = readJson(json, &error);
        EXPECT_TRUE(document.has_value()) << error << "\n" << json;
        return document.value_or(JsonValue {});
    }

    // The rows of a CSV report without quoted fields, its lines ended by LF:
    // each row's fields, the header's first.
    std::vector<std::vector<std::string>> csvRows(const std::string& csv)
    {
        std::vector<std::vector<std::string>> rows;
        for (std::size_t start = 0; start < csv.size();) {
            const std::size_t end = csv.find('\n', start);
            const std::string line = csv.substr(start, end - start);
            std::vector<std::string> fields;
            std::istringstream split(line);
            for (std::string field; std::getline(split, field, ',');)
                fields.push_back(field);
            rows.push_back(fields);
            start = end == std::string::npos ? csv.size() : end + 1;
        }
        return rows;
    }

    // The columns of the rows that both systems count alike, picked by the
    // header's names: the space on disk is not among them, since Linux counts
    // the folders' own blocks and Windows tells none.
    const std::vector<std::string> kAlike { "path", "level", "bytes", "size", "complete" };
    std::vector<std::vector<std::string>> alikeColumns(const std::vector<std::vector<std::string>>& rows)
    {
        std::vector<std::vector<std::string>> picked;
        if (rows.empty())
            return picked;
        const std::vector<std::string>& header = rows.front();
        for (const std::vector<std::string>& row : rows) {
            std::vector<std::string> fields;
            for (const std::string& name : kAlike) {
                const auto column = static_cast<std::size_t>(
                    std::find(header.begin(), header.end(), name) - header.begin());
                fields.push_back(column < row.size() ? row[column] : "(missing)");
            }
            picked.push_back(fields);
        }
        return picked;
    }

    // What a summary written in the ANSI code page holds of text: a
    // character the code page lacks becomes '?', as it does in the desktop's
    // own summary files.
    std::string throughCodePage(const std::string& text)
    {
        return toUtf8(platform::fromAnsi(platform::toAnsi(toWide(text))));
    }

    // Names in the generated tree, one the ANSI code page (Windows-1252 here)
    // holds and one it does not.
    const std::string kInCodePage = "Gr\xC3\xB6\xC3\x9F"
                                    "e"; // Größe
    const std::string kOutsideCodePage
        = "\xF0\x9F\x93\x81 \xD0\xBF\xD0\xB0\xD0\xBF\xD0\xBA\xD0\xB0"; // 📁 папка

    TEST(ReportToolWindows, TheTreeMeasuresAsTheLinuxReportMeasuresIt)
    {
        const std::string tree = reportFixture("DIRVEK_REPORT_TREE");
        const std::string linuxCsv = fileBytes(reportFixture("DIRVEK_REPORT_TREE_CSV"));
        ASSERT_FALSE(linuxCsv.empty());
        TempFolder out;
        const std::vector<std::string> options { "--levels", "3", "--unit", "Bytes", "--format", "csv" };
        std::vector<std::string> toFile = options;
        toFile.insert(toFile.end(), { "--output", out / "tree.csv", tree });
        const ToolRun written = runReport(toFile);
        ASSERT_EQ(written.status, 0u) << written.err;
        // CSV is UTF-8 on both systems, the names of the tree included, and
        // its lines end in LF on both.
        const std::string windowsCsv = fileBytes(out / "tree.csv");
        EXPECT_EQ(windowsCsv.find('\r'), std::string::npos);
        EXPECT_EQ(alikeColumns(csvRows(windowsCsv)), alikeColumns(csvRows(linuxCsv)));
        EXPECT_NE(linuxCsv.find("\\names\\" + kOutsideCodePage + ","), std::string::npos) << linuxCsv;
        EXPECT_NE(linuxCsv.find("\\names\\" + kInCodePage + ","), std::string::npos) << linuxCsv;

        // Standard output gets the same bytes: no line end made CR CR LF.
        std::vector<std::string> toStdout = options;
        toStdout.push_back(tree);
        const ToolRun printed = runReport(toStdout);
        ASSERT_EQ(printed.status, 0u) << printed.err;
        EXPECT_EQ(printed.out.find('\r'), std::string::npos);
        EXPECT_EQ(alikeColumns(csvRows(printed.out)), alikeColumns(csvRows(windowsCsv)));

        // JSON lists the same entries, every name as the UTF-8 it is.
        const ToolRun json = runReport({ "--levels", "3", "--unit", "Bytes", "--format", "json", tree });
        ASSERT_EQ(json.status, 0u) << json.err;
        const JsonValue report = parsed(json.out);
        std::vector<std::vector<std::string>> fromJson { kAlike };
        for (const JsonValue& entry : report["entries"].items) {
            EXPECT_FALSE(entry.has("path_bytes")) << entry["path"].text;
            fromJson.push_back({ entry["path"].text, entry["level"].text, entry["bytes"].text,
                entry["size"].text, entry["complete"].boolean ? "true" : "false" });
        }
        EXPECT_EQ(fromJson, alikeColumns(csvRows(linuxCsv)));
    }

    TEST(ReportToolWindows, ASummaryFileIsWrittenAsTheDesktopSavesOne)
    {
        const std::string tree = reportFixture("DIRVEK_REPORT_TREE");
        const std::optional<OpenedSummary> linuxReport
            = readSummaryFile(fileBytes(reportFixture("DIRVEK_REPORT_TREE_SUMMARY")), "Dirvek");
        ASSERT_TRUE(linuxReport.has_value());
        TempFolder out;
        const std::string file = out / "tree.txt";
        const ToolRun run
            = runReport({ "--levels", "3", "--unit", "Bytes", "--locale", "C", "--output", file, tree });
        ASSERT_EQ(run.status, 0u) << run.err;

        // The ANSI code page's bytes: Windows-1252 holds "ö" and "ß" as one
        // byte each and has no emoji or Cyrillic letters, so these are '?',
        // one for each UTF-16 unit (two for the emoji).
        const std::string bytes = fileBytes(file);
        EXPECT_NE(bytes.find("\\names\\Gr\xF6\xDF"
                             "e\r\n"),
            std::string::npos)
            << bytes;
        EXPECT_NE(bytes.find("\\names\\?? ?????\r\n"), std::string::npos) << bytes;
        EXPECT_EQ(bytes.find(kInCodePage), std::string::npos) << bytes;

        // The desktop's Open reads it back as the Linux report's summary, but
        // for what the code page lacks.
        const Result<std::string> text = platform::readTextFile(file, kLargestSummaryFile);
        ASSERT_TRUE(text.ok()) << text.error().description;
        const std::optional<OpenedSummary> opened = readSummaryFile(*text, "Dirvek");
        ASSERT_TRUE(opened.has_value()) << *text;
        EXPECT_EQ(opened->unitIndex, 0);
        EXPECT_EQ(opened->summaryText, throughCodePage(linuxReport->summaryText));
        EXPECT_NE(opened->summaryText.find("\\names\\" + kInCodePage + "\r\n"), std::string::npos);
    }

    TEST(ReportToolWindows, NamesOutsideTheCodePageArriveWholeFromTheCommandLine)
    {
        const std::string folder = reportFixture("DIRVEK_REPORT_TREE") + "\\names\\" + kOutsideCodePage;
        const ToolRun csv = runReport({ "--unit", "Bytes", "--format", "csv", folder });
        ASSERT_EQ(csv.status, 0u) << csv.err;
        const std::vector<std::vector<std::string>> rows = csvRows(csv.out);
        ASSERT_EQ(rows.size(), 2u) << csv.out;
        EXPECT_EQ(rows[1][0], folder);
        EXPECT_EQ(rows[1][4], "true");
    }

    // Each status, and whether the output file that was there before is kept.
    TEST(ReportToolWindows, ExitStatusesAndTheOutputKeptOnFailure)
    {
        TempFolder tree;
        makeFolder(tree / "base");
        writeFile(tree / "base\\file", 1500);
        ASSERT_FALSE(HasFatalFailure());
        const std::string base = tree / "base";
        const std::string missing = tree / "missing";
        const std::string locked = reportFixture("DIRVEK_REPORT_LOCKED");
        struct Case {
            const char* name;
            std::vector<std::string> arguments; // --output FILE --format F come after these
            DWORD status;
            bool kept; // the old file is there as it was
            std::string named; // in the messages
        };
        const std::vector<Case> cases {
            { "done", { base }, 0, false, "" },
            { "a folder that cannot be opened", { missing }, 1, true, missing },
            { "one folder of two that cannot be opened", { missing, base }, 1, false, missing },
            { "folders below that cannot be read", { locked }, 2, false, locked + "\\locked" },
            { "bad options", { "--levels", "4", base }, 64, true, "usage: dirvek-report" },
        };
        for (const char* format : { "summary", "csv", "json" }) {
            for (const Case& c : cases) {
                SCOPED_TRACE(std::string(format) + ": " + c.name);
                const std::string file = tree / "report.txt";
                ASSERT_TRUE(platform::replaceFileAtomically(file, "last week's report").ok());
                std::vector<std::string> arguments = c.arguments;
                arguments.insert(arguments.begin(), { "--format", format, "--output", file });
                const ToolRun run = runReport(arguments);
                EXPECT_EQ(run.status, c.status) << run.err;
                EXPECT_NE(run.err.find(c.named), std::string::npos) << run.err;
                const std::string bytes = fileBytes(file);
                EXPECT_EQ(bytes == "last week's report", c.kept) << bytes;
                if (c.status == 2 && std::string(format) == "summary") {
                    EXPECT_NE(
                        bytes.find("\r\nIncomplete: 1 folder could not be read: " + locked + "\\locked. "),
                        std::string::npos)
                        << bytes;
                }
                if (c.status == 2 && std::string(format) == "csv") {
                    EXPECT_NE(bytes.find("\n" + locked + ","), std::string::npos) << bytes;
                }
            }
        }
    }

    // The writes that fail leave the old file and nothing beside it.
    TEST(ReportToolWindows, AnOutputThatCannotBeWrittenKeepsTheOldFile)
    {
        TempFolder tree;
        makeFolder(tree / "base");
        makeFolder(tree / "out");
        writeFile(tree / "base\\file", 1500);
        ASSERT_FALSE(HasFatalFailure());
        const std::string readOnly = tree / "out\\read-only.txt";
        ASSERT_TRUE(platform::replaceFileAtomically(readOnly, "last week's report").ok());
        ASSERT_TRUE(::SetFileAttributesW(toWide(readOnly).c_str(), FILE_ATTRIBUTE_READONLY));
        const std::string noFolder = tree / "no such folder\\report.txt";
        for (const char* format : { "summary", "csv", "json" }) {
            for (const std::string& file : { readOnly, noFolder }) {
                SCOPED_TRACE(std::string(format) + " to " + file);
                const ToolRun run = runReport({ "--format", format, "--output", file, tree / "base" });
                EXPECT_EQ(run.status, 1u) << run.err;
                EXPECT_NE(run.err.find(file), std::string::npos) << run.err;
            }
        }
        EXPECT_EQ(fileBytes(readOnly), "last week's report");
        // Only the file itself: no temporary file left beside it.
        WIN32_FIND_DATAW entry;
        const HANDLE search = ::FindFirstFileW(toWide(tree / "out\\*").c_str(), &entry);
        ASSERT_NE(search, INVALID_HANDLE_VALUE);
        std::vector<std::string> names;
        do {
            const std::string name = toUtf8(entry.cFileName);
            if (name != "." && name != "..")
                names.push_back(name);
        } while (::FindNextFileW(search, &entry));
        ::FindClose(search);
        EXPECT_EQ(names, std::vector<std::string> { "read-only.txt" });
        ::SetFileAttributesW(toWide(readOnly).c_str(), FILE_ATTRIBUTE_NORMAL);

        // A device is written into, never replaced.
        const ToolRun toDevice = runReport({ "--format", "csv", "--output", "NUL", tree / "base" });
        EXPECT_EQ(toDevice.status, 0u) << toDevice.err;
    }

    TEST(ReportToolWindows, SpellingsOfOneFolderAreReportedOnce)
    {
        TempFolder tree;
        makeFolder(tree / "Base");
        makeFolder(tree / "Base\\a");
        makeFolder(tree / "Base\\b");
        writeFile(tree / "Base\\a\\file", 3000);
        writeFile(tree / "Base\\b\\file", 1500);
        ASSERT_FALSE(HasFatalFailure());
        const std::string base = tree / "Base";
        const ToolRun alone = runReport({ "--format", "csv", "--unit", "Bytes", "--levels", "2", base });
        ASSERT_EQ(alone.status, 0u) << alone.err;
        std::string slashes = base;
        std::replace(slashes.begin(), slashes.end(), '\\', '/');
        std::string lower = base;
        std::transform(lower.begin(), lower.end(), lower.begin(),
            [](char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); });
        const ToolRun spelled = runReport({ "--format", "csv", "--unit", "Bytes", "--levels", "2",
            base + "\\a", base, slashes + "/", lower, base + "\\b\\..\\.", base + "\\b" });
        ASSERT_EQ(spelled.status, 0u) << spelled.err;
        // The same rows; only the time each report was made may differ.
        EXPECT_EQ(alikeColumns(csvRows(spelled.out)), alikeColumns(csvRows(alone.out)));
    }

    TEST(ReportToolWindows, DigitsGroupAsTheLocaleSays)
    {
        TempFolder tree;
        makeFolder(tree / "base");
        writeFile(tree / "base\\file", 1234567);
        ASSERT_FALSE(HasFatalFailure());
        wchar_t user[LOCALE_NAME_MAX_LENGTH] = {};
        ASSERT_GT(::GetUserDefaultLocaleName(user, LOCALE_NAME_MAX_LENGTH), 0);
        const std::optional<NumberFormat> userFormat = systemNumberFormat(toUtf8(user));
        ASSERT_TRUE(userFormat.has_value()) << toUtf8(user);
        const std::vector<Setting> none { { "LC_ALL", std::nullopt }, { "LC_NUMERIC", std::nullopt },
            { "LANG", std::nullopt } };
        struct Case {
            const char* name;
            std::vector<std::string> options;
            std::vector<Setting> environment;
            std::string size; // in the summary's bytes
        };
        const std::vector<Case> cases {
            { "the user's locale, where nothing names one", {}, none, formatCount(1234567, *userFormat) },
            { "LANG", {},
                { { "LANG", "de_DE.UTF-8" }, { "LC_ALL", std::nullopt }, { "LC_NUMERIC", std::nullopt } },
                "1.234.567" },
            { "LC_ALL before LANG", {}, { { "LC_ALL", "en_IN" }, { "LANG", "de_DE.UTF-8" } }, "12,34,567" },
            { "--locale before the environment", { "--locale", "C" }, { { "LANG", "de_DE.UTF-8" } },
                "1234567" },
            // French is in Windows' data alone; its space is in the code page.
            { "--locale, from Windows' data", { "--locale", "fr_FR.UTF-8" }, {},
                platform::toAnsi(toWide(formatCount(1234567, *systemNumberFormat("fr-FR")))) },
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            std::vector<std::string> arguments { "--unit", "Bytes" };
            arguments.insert(arguments.end(), c.options.begin(), c.options.end());
            arguments.push_back(tree / "base");
            const ToolRun run = runReport(arguments, c.environment);
            ASSERT_EQ(run.status, 0u) << run.err;
            EXPECT_NE(run.out.find("\r\n      " + c.size + " Bytes \r\n"), std::string::npos) << run.out;
        }
        EXPECT_EQ(formatCount(1234567, *systemNumberFormat("fr-FR")).find_first_of(",."), std::string::npos);
    }

} // namespace
} // namespace dirvek::test
