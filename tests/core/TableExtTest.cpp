/*
 * Exercises the table helpers of cm::tablex: merging and cloning, list lookup, the readable dump,
 * and a linked list whose links live in its members. Most checks build small tables with table(),
 * run one helper and compare the written text, which follows insertion order. Where sharing
 * matters, tables are compared by identity, since two tables with equal contents are still
 * different values. Tests that make a table reach itself erase that entry at the end so that the
 * tables can be freed.
 */
#include "core/TableExt.h"

#include <gtest/gtest.h>

namespace cm::tablex {
namespace {

// Entries are set in the order given, and the expected texts below rely on that order.
TablePtr table(std::initializer_list<std::pair<Key, Value>> entries) {
    auto t = Table::make();
    for (const auto& [k, v] : entries) {
        t->set(k, v);
    }
    return t;
}

TEST(TableExt, DeepCopyMergesNestedTables) {
    const auto source = table({{"a", table({{"x", 1}})}});
    auto target = table({{"a", table({{"y", 2}})}, {"b", 3}});
    EXPECT_EQ(copy(target, source), target);
    // y comes before x because the nested target table keeps its own entry in place and the
    // source's entry is added behind it.
    EXPECT_EQ(SaveText::write(Value(target)), R"({["a"]={["y"]=2,["x"]=1},["b"]=3})");
    // The merged table is the target's own, not the source's.
    source->get("a").asTable()->set("x", 9);
    EXPECT_EQ(target->get("a")["x"], Value(1));

    auto shallow = table({{"a", table({{"y", 2}})}, {"b", 3}});
    // With false, nested tables aren't merged: the source's table takes the place of the target's,
    // so y is lost.
    copy(shallow, source, false);
    EXPECT_EQ(shallow->get("a"), source->get("a"));  // shared
    EXPECT_EQ(shallow->get("b"), Value(3));
}

TEST(TableExt, CopyEdges) {
    auto target = table({{"n", 1}, {"t", "text"}, {"gold", BigInt(5)}});
    // A null source changes nothing and still returns the target.
    EXPECT_EQ(copy(target, nullptr), target);
    EXPECT_EQ(target->size(), 3u);

    // A table merging in where the target holds a plain value replaces it.
    copy(target, table({{"n", table({{"x", 1}})}, {"gold", BigInt(7)}, {"f", false}}));
    // Replaced entries keep their place and f is added last. The false is copied like any other
    // value, not taken for a missing one, and the BigInt is written as quoted text.
    EXPECT_EQ(SaveText::write(Value(target)), R"({["n"]={["x"]=1},["t"]="text",["gold"]="7",["f"]=false})");

    auto cycle = Table::make();
    cycle->set("self", Value(cycle));
    // A deep copy of a table that contains itself would have no end, so it is refused with an
    // exception.
    EXPECT_THROW(copy(Table::make(), cycle), std::invalid_argument);
    cycle->erase("self");
}

TEST(TableExt, CloneIsIndependent) {
    // Cloning null gives an empty table, so the result can be dereferenced without a check.
    EXPECT_TRUE(clone(nullptr)->empty());
    auto list = Table::make();
    list->push(Value(table({{"carID", 3}})));
    list->push(Value("x"));
    const auto copied = clone(list);
    EXPECT_EQ(tostring(Value(copied)), R"({{["carID"]=3}, "x"})");
    // Both hold carID 3, yet they differ, which shows that the nested table was cloned too.
    EXPECT_NE(copied->get(1), list->get(1));
}

TEST(TableExt, IsInListLooksAtTheSequenceOnly) {
    // The sequence is keys 1 and 2. Key 3 is missing, so the value at 4 is outside it, as is the
    // one under k.
    const auto list = table({{1, 10}, {2, "a"}, {4, "beyond"}, {"k", "keyed"}});
    EXPECT_TRUE(isInList(*list, Value(10)));
    EXPECT_TRUE(isInList(*list, Value("a")));
    EXPECT_FALSE(isInList(*list, Value("10")));
    EXPECT_FALSE(isInList(*list, Value("beyond")));
    EXPECT_FALSE(isInList(*list, Value("keyed")));
}

TEST(TableExt, DumpLayout) {
    const auto record = table({{"a", 1},
                               {"b", table({{"c", "x"}, {"d", table({{1, 1}, {2, 2}})}})},
                               {3, true},
                               {"gold", BigInt(-1500)}});
    // Keyed entries get a line each, indented four spaces per level, while the nested number list
    // stays on one line. The key 3 is put in brackets, and the BigInt has no quotes here, unlike
    // in the saved text.
    EXPECT_EQ(dump(Value(record)),
              "{\n    a=1,\n    b={\n        c=\"x\",\n        d={1, 2}\n    },\n    [3]=true,\n    "
              "gold=-1500\n}\n");

    const auto list = table({{1, "p"}, {2, table({})}});
    // An empty nested table still opens and closes on separate lines, with a line of bare
    // indentation between them.
    EXPECT_EQ(dump(Value(list)), "{\n    \"p\",\n    {\n        \n    }\n}\n");

    const auto ordered = table({{"b", 2}, {"a", 1}, {"c", 3}});
    const KeyOrder byName = [](const Key& x, const Key& y) { return x.text() < y.text(); };
    EXPECT_EQ(dump(Value(ordered), byName), "{\n    a=1,\n    b=2,\n    c=3\n}\n");

    // A parent link is shown by identity and never followed.
    auto child = Table::make();
    child->set("_parent", Value(record));
    record->set("child", Value(child));
    const std::string text = dump(Value(child));
    // The identity after the prefix differs from run to run, so just the start of the text is
    // compared.
    EXPECT_EQ(text.rfind("{\n    _parent=table: ", 0), 0u) << text;
    // The record and the child hold each other; erasing one side breaks the loop.
    record->erase("child");

    // A plain value gets no closing newline, unlike a table.
    EXPECT_EQ(dump(Value("plain")), "\"plain\"");
}

struct Car : LinkNode<Car> {
    explicit Car(int i) : id(i) {}
    int id;
};

std::vector<int> ids(const LinkList<Car>& list) {
    std::vector<int> out;
    for (const Car& car : ilink(list)) {
        out.push_back(car.id);
    }
    return out;
}

TEST(TableExt, LinkedList) {
    LinkList<Car> list;
    EXPECT_TRUE(ids(list).empty());
    Car a(1), b(2), c(3);
    addNode(list, a);
    addNode(list, b);
    addNode(list, c);
    EXPECT_EQ(ids(list), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(list.m_count, 3);

    // Removing the current node during the walk goes on with its successor.
    std::vector<int> seen;
    for (Car& car : ilink(list)) {
        seen.push_back(car.id);
        if (car.id == 2) {
            removeNode(list, car);
        }
    }
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(ids(list), (std::vector<int>{1, 3}));

    // Takes out head, middle and tail cases until nothing is left, so both end pointers must
    // return to null.
    for (Car& car : ilink(list)) {
        removeNode(list, car);
    }
    EXPECT_EQ(list.m_count, 0);
    EXPECT_EQ(list.m_head, nullptr);
    EXPECT_EQ(list.m_tail, nullptr);
    EXPECT_TRUE(ids(list).empty());

    addNode(list, c);  // comes back with stale links from its old place
    addNode(list, a);
    EXPECT_EQ(ids(list), (std::vector<int>{3, 1}));
    EXPECT_EQ(list.m_tail, &a);
}

}  // namespace
}  // namespace cm::tablex
