#pragma once
// The system's additions to the table library: the save text of a table, an
// indented dump for logs, deep merge and copy, list membership and an
// intrusive doubly linked list.

#include <functional>
#include <iterator>
#include <string>

#include "core/SaveText.h"
#include "core/Value.h"

namespace cm::tablex {

// The save text of the table.
inline std::string tostring(const Value& table) {
    return SaveText::write(table);
}

// Orders the keys of a keyed table in a dump.
using KeyOrder = std::function<bool(const Key&, const Key&)>;

// An indented text of the value for logs. Without an order, keyed tables keep
// their insertion order. The values under "_parent" and "_nodes" are shown by
// their plain text form, never expanded. Throws std::invalid_argument for
// tables nested deeper than SaveText::kMaxDepth (a cycle).
std::string dump(const Value& value, const KeyOrder& order = nullptr);

// Merges source into target and returns target. Deep (the default): a table in
// the source is merged into the target's table under that key, made first when
// the target holds no table there; any other value replaces the target's.
// Shallow: each field is set on the target, nested tables shared. Fields the
// source lacks stay. A null source leaves the target as it is. Throws
// std::invalid_argument for tables nested deeper than SaveText::kMaxDepth.
TablePtr copy(const TablePtr& target, const TablePtr& source, bool isDeep = true);

// A deep copy; a null table gives an empty one.
TablePtr clone(const TablePtr& table);

// True when an element at 1..length equals the value (tables by identity).
bool isInList(const Table& list, const Value& value);

// ---- linked list ----
// A node is a record deriving from LinkNode<Record>. A removed node keeps its
// own links, so an iteration standing on it goes on with its old successor;
// that is why removing (not freeing) the current node inside
// `for (auto& n : ilink(list))` is allowed.

template <class T>
struct LinkNode {
    T* m_prev = nullptr;
    T* m_next = nullptr;
};

// The head stands where a head record would: iteration starts from it.
template <class T>
struct LinkList {
    T* m_head = nullptr;
    T* m_tail = nullptr;
    int m_count = 0;
};

// Appends the node.
template <class T>
void addNode(LinkList<T>& list, T& node) {
    // A node that was in a list before comes with stale links; clear them.
    node.m_next = nullptr;
    if (list.m_head == nullptr) {
        node.m_prev = nullptr;
        list.m_head = &node;
        list.m_tail = &node;
        list.m_count = 1;
        return;
    }
    node.m_prev = list.m_tail;
    list.m_tail->m_next = &node;
    list.m_tail = &node;
    ++list.m_count;
}

// Unlinks a node that is in the list.
template <class T>
void removeNode(LinkList<T>& list, T& node) {
    if (node.m_prev != nullptr) {
        node.m_prev->m_next = node.m_next;
    }
    if (node.m_next != nullptr) {
        node.m_next->m_prev = node.m_prev;
    }
    if (list.m_head == &node) {
        list.m_head = node.m_next;
    }
    if (list.m_tail == &node) {
        list.m_tail = node.m_prev;
    }
    --list.m_count;
}

// The nodes from the head along m_next.
template <class T>
class LinkRange {
public:
    class iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = T;
        using difference_type = std::ptrdiff_t;
        using pointer = T*;
        using reference = T&;

        iterator() = default;
        explicit iterator(T* node) : m_node(node) {}
        T& operator*() const { return *m_node; }
        T* operator->() const { return m_node; }
        iterator& operator++() {
            m_node = m_node->m_next;
            return *this;
        }
        iterator operator++(int) {
            iterator old = *this;
            ++*this;
            return old;
        }
        friend bool operator==(const iterator&, const iterator&) = default;

    private:
        T* m_node = nullptr;
    };

    explicit LinkRange(const LinkList<T>& list) : m_head(list.m_head) {}
    iterator begin() const { return iterator(m_head); }
    iterator end() const { return iterator(); }

private:
    T* m_head;
};

template <class T>
LinkRange<T> ilink(const LinkList<T>& list) {
    return LinkRange<T>(list);
}

}  // namespace cm::tablex
