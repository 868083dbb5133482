#pragma once
// Output of items worked on by several threads, written in item order as soon as it may be:
// the first item not yet done writes straight through, later ones are held until their turn
// (then what they hold is written, and they go on straight through once they are first).
// Example: items 0 and 1 run together; 1 finishes first and waits; 0's lines appear as they
// come, then 1's at once when 0 is done.

#include <cstddef>
#include <iosfwd>
#include <mutex>
#include <string>
#include <vector>

namespace pakscope::cli {

class OrderedOutput {
public:
    // `separator` goes to `out` between two pieces of standard output (of any items).
    OrderedOutput(std::ostream& out, std::ostream& err, std::size_t items,
                  std::string separator = {});

    // A piece of item's standard output, or of its standard error; any thread.
    void out(std::size_t item, std::string text);
    void err(std::size_t item, std::string text);
    // The item has nothing more to say.
    void done(std::size_t item);

    // True once a piece of standard output was written.
    [[nodiscard]] bool wroteOutput() const;

private:
    struct Piece {
        bool toErr = false;
        std::string text;
    };
    struct Item {
        std::vector<Piece> held;
        bool done = false;
    };
    void add(std::size_t item, Piece piece);
    void write(const Piece& piece);

    std::ostream& m_out;
    std::ostream& m_err;
    std::string m_separator;
    mutable std::mutex m_lock;
    std::vector<Item> m_items;
    std::size_t m_turn = 0;  // the first item not yet done: it writes straight through
    bool m_wroteOutput = false;
};

}  // namespace pakscope::cli
