#include "orderedoutput.h"

#include <ostream>

namespace pakscope::cli {

OrderedOutput::OrderedOutput(std::ostream& out, std::ostream& err, std::size_t items,
                             std::string separator)
    : m_out(out), m_err(err), m_separator(std::move(separator)), m_items(items) {}

void OrderedOutput::out(std::size_t item, std::string text) {
    add(item, {false, std::move(text)});
}

void OrderedOutput::err(std::size_t item, std::string text) {
    add(item, {true, std::move(text)});
}

void OrderedOutput::add(std::size_t item, Piece piece) {
    const std::lock_guard lock(m_lock);
    if (item == m_turn) {
        write(piece);
    } else {
        m_items[item].held.push_back(std::move(piece));
    }
}

void OrderedOutput::done(std::size_t item) {
    const std::lock_guard lock(m_lock);
    m_items[item].done = true;
    // The turn passes over every item that is done, writing what each held; the first one
    // not yet done writes what it holds so far and goes on straight through.
    while (m_turn < m_items.size() && m_items[m_turn].done) {
        if (++m_turn == m_items.size()) break;
        Item& next = m_items[m_turn];
        for (const Piece& p : next.held)
            write(p);
        next.held.clear();
        next.held.shrink_to_fit();
    }
}

bool OrderedOutput::wroteOutput() const {
    const std::lock_guard lock(m_lock);
    return m_wroteOutput;
}

void OrderedOutput::write(const Piece& piece) {
    if (piece.toErr) {
        m_err << piece.text;
        return;
    }
    if (m_wroteOutput) m_out << m_separator;
    m_out << piece.text;
    m_wroteOutput = true;
}

}  // namespace pakscope::cli
