// SPDX-License-Identifier: MIT
#include "core/text/display_text.h"

#include <algorithm>
#include <functional>
#include <vector>

namespace dirvek {
namespace {

    // The line written in place of the dropped lines. It always ends with LF alone, whatever ends
    // the lines around it.
    constexpr std::string_view kEllipsisLine = "\xE2\x80\xA6\n";

    bool isControl(char c)
    {
        const auto code = static_cast<unsigned char>(c);
        // Covers bytes 0x00 to 0x1F and 0x7F. Every byte of a UTF-8 multibyte sequence is 0x80 or
        // above, so those bytes are never replaced.
        return code < 0x20 || code == 0x7F;
    }

    bool isBlank(char c)
    {
        return c == ' ' || c == '\t';
    }

    bool isContinuation(char c)
    {
        // A continuation byte has the bit form 10xxxxxx. Skipping these bytes when counting makes
        // each UTF-8 sequence count once, with its lead byte.
        return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
    }

    bool isSeparator(char c)
    {
        return c == '/' || c == '\\';
    }

    std::size_t codePoints(std::string_view text)
    {
        return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), std::not_fn(isContinuation)));
    }

    // The byte length of the first piece of a run longer than columns code points.
    std::size_t pieceLength(std::string_view run, std::size_t columns)
    {
        // Code points before index lastThird lie outside the last columns / 3. With columns 30,
        // lastThird is 20, so only a separator at code point 20 to 29 can end the piece.
        const std::size_t lastThird = columns - columns / 3;
        std::size_t count = 0;
        std::size_t cut = run.size();
        std::size_t afterSeparator = 0;
        for (std::size_t i = 0; i < run.size(); ++i) {
            if (isContinuation(run[i]))
                continue;
            // cut is the byte where the (columns + 1)th code point starts, so without a separator
            // the piece holds exactly columns code points. It is never 0, because the run is
            // longer than columns.
            if (count == columns) {
                cut = i;
                break;
            }
            if (isSeparator(run[i]) && count >= lastThird)
                afterSeparator = i + 1;
            ++count;
        }
        // Each later separator in the last third overrides the earlier ones, so the piece ends
        // after the last of them. Continuation bytes right after the cut are taken into the piece,
        // so no sequence is split.
        std::size_t length = afterSeparator != 0 ? afterSeparator : cut;
        while (length < run.size() && isContinuation(run[length]))
            ++length;
        return length;
    }

    struct Line {
        std::string body;
        std::string_view end; // "\n", "\r\n", or "" for a last line without a break
    };

    // Appends the line body to lines, breaking its long runs into lines of their own.
    void appendBroken(
        std::vector<Line>& lines, std::string_view body, std::string_view end, std::size_t columns)
    {
        Line current;
        std::size_t i = 0;
        while (i < body.size()) {
            // Blanks are copied as they stand and never cause a break. Only the non-blank run
            // after them is measured.
            if (isBlank(body[i])) {
                current.body += body[i++];
                continue;
            }
            std::size_t runEnd = i;
            while (runEnd < body.size() && !isBlank(body[runEnd]))
                ++runEnd;
            std::string_view run = body.substr(i, runEnd - i);
            i = runEnd;
            // Each piece but the last goes on a line of its own, ended by LF even when the source
            // line ends with CR LF. The rest, at most columns code points, stays on the current
            // line with whatever follows.
            while (columns > 0 && codePoints(run) > columns) {
                const std::size_t length = pieceLength(run, columns);
                current.body += run.substr(0, length);
                current.end = "\n";
                lines.push_back(std::move(current));
                current = Line {};
                run.remove_prefix(length);
            }
            current.body += run;
        }
        // Only the last line built from this body gets the body's own line end.
        current.end = end;
        lines.push_back(std::move(current));
    }

} // namespace

std::string shownPath(std::string_view path)
{
    std::string shown(path);
    std::replace_if(shown.begin(), shown.end(), isControl, '?');
    return shown;
}

std::string wrappedForBox(std::string_view text, std::size_t columns, std::size_t maxLines)
{
    std::vector<Line> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t lf = text.find('\n', start);
        // Text after the last LF becomes a line without a break. When text ends with LF, the loop
        // stops without adding an empty line, and empty text gives no line at all.
        if (lf == std::string_view::npos) {
            appendBroken(lines, text.substr(start), "", columns);
            break;
        }
        std::string_view body = text.substr(start, lf - start);
        std::string_view end = "\n";
        if (body.ends_with('\r')) {
            body.remove_suffix(1);
            end = "\r\n";
        }
        appendBroken(lines, body, end, columns);
        start = lf + 1;
    }

    maxLines = std::max<std::size_t>(maxLines, 3);
    std::string out;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (lines.size() > maxLines && i == maxLines - 2) {
            // The last line usually holds the question the box asks, so it is kept.
            out += kEllipsisLine;
            i = lines.size() - 1;
        }
        out += lines[i].body;
        out += lines[i].end;
    }
    return out;
}

} // namespace dirvek
