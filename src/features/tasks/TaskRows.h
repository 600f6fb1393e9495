// One loaded task list as the tasks state keeps it. Copies share their storage: the rows
// sit in chunks of `kChunk`, each an implicitly shared list, so that a copy with one row
// replaced shares every other chunk. An optimistic edit of one task of a board of thousands
// therefore copies one chunk and the chunk table, not the whole board, and a view that
// compares the old and the new list skips every chunk the two still share.
#pragma once

#include "core/api/models/TaskRecords.h"

#include <QList>

#include <initializer_list>
#include <iterator>
#include <optional>
#include <utility>

namespace sovra {

class TaskRows {
public:
    static constexpr qsizetype kChunk = 32;

    TaskRows() = default;
    // Implicit: a plain list of tasks is a task list.
    TaskRows(const QList<TodoItem> &items) { assign(items.cbegin(), items.cend(), items.size()); }
    TaskRows(std::initializer_list<TodoItem> items) { assign(items.begin(), items.end(), qsizetype(items.size())); }

    qsizetype size() const { return m_size; }
    qsizetype count() const { return m_size; }
    bool isEmpty() const { return m_size == 0; }
    const TodoItem &at(qsizetype i) const { return m_chunks.at(i / kChunk).at(i % kChunk); }
    const TodoItem &operator[](qsizetype i) const { return at(i); }
    const TodoItem &first() const { return at(0); }
    const TodoItem &last() const { return at(m_size - 1); }

    class const_iterator {
    public:
        using iterator_category = std::random_access_iterator_tag;
        using value_type = TodoItem;
        using difference_type = qsizetype;
        using pointer = const TodoItem *;
        using reference = const TodoItem &;

        const_iterator() = default;
        const_iterator(const TaskRows *rows, qsizetype i) : m_rows(rows), m_i(i) {}
        reference operator*() const { return m_rows->at(m_i); }
        pointer operator->() const { return &m_rows->at(m_i); }
        reference operator[](difference_type n) const { return m_rows->at(m_i + n); }
        const_iterator &operator++() { ++m_i; return *this; }
        const_iterator operator++(int) { const_iterator was = *this; ++m_i; return was; }
        const_iterator &operator--() { --m_i; return *this; }
        const_iterator operator--(int) { const_iterator was = *this; --m_i; return was; }
        const_iterator &operator+=(difference_type n) { m_i += n; return *this; }
        const_iterator &operator-=(difference_type n) { m_i -= n; return *this; }
        friend const_iterator operator+(const_iterator it, difference_type n) { return it += n; }
        friend const_iterator operator+(difference_type n, const_iterator it) { return it += n; }
        friend const_iterator operator-(const_iterator it, difference_type n) { return it -= n; }
        friend difference_type operator-(const const_iterator &a, const const_iterator &b) { return a.m_i - b.m_i; }
        friend bool operator==(const const_iterator &a, const const_iterator &b) { return a.m_i == b.m_i; }
        friend auto operator<=>(const const_iterator &a, const const_iterator &b) { return a.m_i <=> b.m_i; }

    private:
        const TaskRows *m_rows = nullptr;
        qsizetype m_i = 0;
    };
    using iterator = const_iterator;

    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, m_size}; }
    const_iterator cbegin() const { return begin(); }
    const_iterator cend() const { return end(); }

    /// The rows as one plain list (a copy of every row).
    QList<TodoItem> toList() const
    {
        QList<TodoItem> out;
        out.reserve(m_size);
        for (const QList<TodoItem> &chunk : m_chunks)
            out.append(chunk);
        return out;
    }

    /// The list with row `i` replaced; every chunk but that row's is shared with this list.
    TaskRows replaced(qsizetype i, const TodoItem &item) const
    {
        TaskRows out = *this;
        out.m_chunks[i / kChunk][i % kChunk] = item;
        return out;
    }

    /// Edits that move rows: the chunks from the edited row on are made again.
    void insert(qsizetype i, const TodoItem &item)
    {
        QList<TodoItem> all = toList();
        all.insert(i, item);
        *this = TaskRows(all);
    }
    void prepend(const TodoItem &item) { insert(0, item); }
    void append(const TodoItem &item)
    {
        if (m_chunks.isEmpty() || m_chunks.last().size() == kChunk)
            m_chunks.append(QList<TodoItem>());
        m_chunks.last().append(item);
        ++m_size;
    }

    /// The position of the first task with that id, or -1.
    qsizetype indexOfId(qint64 id) const
    {
        qsizetype base = 0;
        for (const QList<TodoItem> &chunk : m_chunks) {
            for (qsizetype k = 0; k < chunk.size(); ++k) {
                if (chunk.at(k).id() == id)
                    return base + k;
            }
            base += chunk.size();
        }
        return -1;
    }

    /// Both lists are copies of one list (nothing was replaced in between).
    bool isSharedWith(const TaskRows &other) const { return m_chunks.isSharedWith(other.m_chunks) && m_size == other.m_size; }
    qsizetype chunkCount() const { return m_chunks.size(); }
    /// Chunk `c` of both lists is the same storage, so its rows are the same.
    bool sharesChunk(const TaskRows &other, qsizetype c) const
    {
        return c < m_chunks.size() && c < other.m_chunks.size() && m_chunks.at(c).isSharedWith(other.m_chunks.at(c)) &&
               m_chunks.at(c).size() == other.m_chunks.at(c).size();
    }

    /// The rows that differ from `before`, with their new tasks, when both lists have the
    /// same length (only the chunks the two no longer share are compared); none otherwise.
    std::optional<QList<std::pair<int, TodoItem>>> changedFrom(const TaskRows &before) const
    {
        if (m_size != before.m_size || m_chunks.size() != before.m_chunks.size())
            return std::nullopt;
        QList<std::pair<int, TodoItem>> out;
        for (qsizetype c = 0; c < m_chunks.size(); ++c) {
            if (sharesChunk(before, c))
                continue;
            const QList<TodoItem> &now = m_chunks.at(c);
            const QList<TodoItem> &was = before.m_chunks.at(c);
            if (now.size() != was.size())
                return std::nullopt;
            for (qsizetype k = 0; k < now.size(); ++k)
                if (!(now.at(k) == was.at(k)))
                    out.append({int(c * kChunk + k), now.at(k)});
        }
        return out;
    }

    friend bool operator==(const TaskRows &a, const TaskRows &b)
    {
        if (a.m_size != b.m_size)
            return false;
        for (qsizetype c = 0; c < a.m_chunks.size(); ++c) {
            if (!a.sharesChunk(b, c) && a.m_chunks.at(c) != b.m_chunks.at(c))
                return false;
        }
        return true;
    }
    friend bool operator==(const TaskRows &a, const QList<TodoItem> &b)
    {
        if (a.m_size != b.size())
            return false;
        for (qsizetype i = 0; i < b.size(); ++i) {
            if (!(a.at(i) == b.at(i)))
                return false;
        }
        return true;
    }

private:
    template<class It>
    void assign(It from, It to, qsizetype size)
    {
        m_size = size;
        m_chunks.reserve((size + kChunk - 1) / kChunk);
        while (from != to) {
            QList<TodoItem> chunk;
            chunk.reserve(kChunk);
            for (qsizetype k = 0; k < kChunk && from != to; ++k, ++from)
                chunk.append(*from);
            m_chunks.append(std::move(chunk));
        }
    }

    // Every chunk but the last holds exactly kChunk rows.
    QList<QList<TodoItem>> m_chunks;
    qsizetype m_size = 0;
};

} // namespace sovra
