// The text of the result pane, kept once as the bytes of the run (CR LF line
// ends) with an index of line starts, so that a result of any size is shown
// by decoding only the lines on the screen.
//
// Positions are the ones the pane has always used: UTF-16 units of the text
// as shown (UTF-8 where valid, Windows-1252 elsewhere), where CR LF, a lone
// LF and a lone CR each count as one line end.
#pragma once

#include "ui/logic/FindLogic.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pellix {

class ResultText {
public:
    ResultText();

    // Replaces the text and indexes its lines.
    void assign(std::string bytes);
    void clear() { assign(std::string()); }

    // The bytes as given, shared so that a copy on the clipboard can outlive
    // a later replacement without copying them.
    const std::string& bytes() const { return *m_bytes; }
    std::shared_ptr<const std::string> sharedBytes() const { return m_bytes; }

    long length() const { return m_length; }
    long lineCount() const { return long(m_lines.size()); }
    // Characters of the longest line, its end not counted.
    long longestLine() const { return m_longest; }
    // True when every byte belongs to a valid UTF-8 sequence.
    bool isUtf8() const { return m_utf8; }

    long lineStart(long line) const { return long(m_lines[std::size_t(line)].charStart); }
    long lineLength(long line) const;
    // The line holding position `pos` (a line end belongs to its line).
    long lineOf(long pos) const;
    // The bytes of a line without its end, and as shown (UTF-8).
    std::string_view lineBytes(long line) const;
    std::string lineDisplay(long line) const;

    // Byte offset of a position, and the position of a byte offset (which
    // must start a character).
    std::size_t byteOf(long pos) const;
    long posOfByte(std::size_t byte) const;

    // The text from `from` to `to` as shown, in UTF-8 with LF line ends.
    std::string displayText(long from, long to) const;

private:
    struct Line {
        std::uint64_t byteStart;
        std::uint64_t charStart;
    };
    std::size_t lineEndByte(std::size_t line) const;

    std::shared_ptr<const std::string> m_bytes;
    std::vector<Line> m_lines;
    long m_length = 0;
    long m_longest = 0;
    bool m_utf8 = true;
};

// One search of the result text for a string, in slices, so that a search
// through hundreds of megabytes leaves the window free to repaint between
// them. Finds the first match lying wholly within [from, to], as the
// control's own search does.
//
// ASCII strings, and any string matched with case in valid UTF-8 text, are
// searched in the bytes themselves. Everything else (case folding beyond
// ASCII, a string holding a line end) goes through `fallback`, which
// searches the text as shown from `start` (UTF-8, LF line ends) and answers
// the match's offset and length in positions.
class ResultSearch {
public:
    using Fallback = std::function<std::optional<TextRange>(std::string_view shown)>;

    ResultSearch(const ResultText& text, std::string needle, long from, long to, bool matchCase, Fallback fallback);

    // Searches about `budget` bytes more; true once the search is over.
    bool step(std::size_t budget);
    // Runs to the end.
    std::optional<TextRange> run();
    bool done() const { return m_done; }
    std::optional<TextRange> result() const { return m_result; }

private:
    bool searchBytes(std::size_t b0, std::size_t b1, std::size_t limit);
    bool searchShown(long from, long to);
    std::size_t charStartAtOrBefore(std::size_t byte) const;

    const ResultText& m_text;
    std::string m_needle; // lowered when the case does not matter
    long m_pos;
    long m_to;
    bool m_matchCase;
    bool m_bytewise;
    bool m_foldTraps; // the string holds letters that non-ASCII characters fold to
    Fallback m_fallback;
    std::string m_scratch;
    bool m_done = false;
    std::optional<TextRange> m_result;
};

} // namespace pellix
