/*
 * Checks how Template resolves records that inherit from one another. A record takes the fields it
 * lacks from the record named by its baseID or, without a baseID, from record 0, and its own
 * fields win. Resolving also writes the record's id and then calls initTemplate, and it happens
 * for the whole set on init() or on the first get(). The Cars subclass supplies the raw records
 * and notes the hook calls and log lines, so the tests can check order as well as results.
 */
#include "core/Template.h"

#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace cm {
namespace {

// A template table whose records are given as id -> fields.
class Cars : public Template {
public:
    using Fields = std::vector<std::pair<std::string, Value>>;

    // Writes the records straight into the base class's table, unresolved: until init() or get()
    // runs they have neither an id nor inherited fields.
    Cars(const std::map<int, Fields>& rows, std::string folder = "") : Template("Cars") {
        for (const auto& [id, fields] : rows) {
            TablePtr record = Table::make();
            for (const auto& [name, value] : fields) {
                record->set(name, value);
            }
            m_templates->set(id, Value(record));
        }
        // getClass() puts this in front of the class name as a folder.
        type = std::move(folder);
    }

    // Reads the id from the record, so it relies on the id being set before the hook runs.
    void initTemplate(const TablePtr& record) override { hooked.push_back(record->get("id").asNumber()); }
    void log(const std::string& line) const override { logged.push_back(line); }

    std::vector<double> hooked;
    // Mutable because log() is const.
    mutable std::vector<std::string> logged;
};

TEST(Template, RecordsInheritWhatTheirBaseHas) {
    Cars cars({{1, {{"a", 1}, {"b", 1}}}, {2, {{"baseID", 1}, {"b", 2}}}});
    const TablePtr two = cars.get(2);
    EXPECT_EQ(two->get("a"), Value(1));
    EXPECT_EQ(two->get("b"), Value(2));
    EXPECT_EQ(two->get("id"), Value(2));
    // Asking for 2 resolved 1 as well, so its id is there.
    EXPECT_EQ(cars.getTemplate(1)->get("id"), Value(1));
    EXPECT_TRUE(cars.logged.empty());
}

TEST(Template, RootGivesItsFieldsAndGetsNoHook) {
    // Record 3 has no speed, and neither has its base 4. The value 5 reaches it from the root by
    // way of 4.
    Cars cars({{0, {{"speed", 5}, {"name", "root"}}}, {3, {{"baseID", 4}}}, {4, {{"name", "four"}}}});
    cars.init();
    EXPECT_EQ(cars.getTemplate(4)->get("speed"), Value(5));
    EXPECT_EQ(cars.getTemplate(4)->get("name"), Value("four"));
    // 3 takes 4's fields, 4 having been resolved against the root first.
    EXPECT_EQ(cars.getTemplate(3)->get("speed"), Value(5));
    EXPECT_EQ(cars.getTemplate(3)->get("name"), Value("four"));
    EXPECT_EQ(cars.getTemplate(0)->get("id"), Value(0));
    // Each record's hook runs once, a base's before that of the record naming it.
    EXPECT_EQ(cars.hooked, (std::vector<double>{4, 3}));
}

TEST(Template, InheritedTablesAreSharedNotCopied) {
    TablePtr parts = Table::make();
    Cars cars({{1, {{"parts", Value(parts)}}}, {2, {{"baseID", 1}}}});
    EXPECT_EQ(cars.get(2)->get("parts").asTable(), parts);
}

TEST(Template, GetResolvesOnFirstUseGetTemplateDoesNot) {
    Cars cars({{1, {{"a", 1}}}, {2, {{"baseID", 1}}}});
    EXPECT_FALSE(cars.getTemplate(2)->has("a"));
    EXPECT_FALSE(cars.isInit());
    EXPECT_EQ(cars.get(2)->get("a"), Value(1));
    EXPECT_TRUE(cars.isInit());
    EXPECT_EQ(cars.getTemplates()->size(), 2u);
    // The single get() above ran the hook for both records.
    EXPECT_EQ(cars.hooked.size(), 2u);
}

TEST(Template, GetOrCreateMakesAResolvedRecord) {
    Cars cars({{0, {{"speed", 5}}}});
    // The set hasn't been initialised yet, but the new record takes the root's speed and its id at
    // once.
    const TablePtr made = cars.getOrCreateTemplate(9);
    EXPECT_EQ(made->get("speed"), Value(5));
    EXPECT_EQ(made->get("id"), Value(9));
    EXPECT_EQ(cars.getTemplate(9), made);
    EXPECT_EQ(cars.getOrCreateTemplate(9), made);
    cars.init();
    // The later init() doesn't run the hook again for a record that was resolved when it was made.
    EXPECT_EQ(cars.hooked, (std::vector<double>{9}));
}

TEST(Template, ErrorsAndMissingBases) {
    Cars plain({{1, {{"a", 1}}}});
    try {
        plain.get(5);
        FAIL() << "missing id";
    } catch (const std::out_of_range& e) {
        EXPECT_STREQ(e.what(), "no templateID:5 in Cars Template!!!");
    }
    EXPECT_THROW(plain.getTemplate(5), std::out_of_range);

    Cars selfBased({{2, {{"baseID", 2}}}});
    try {
        selfBased.init();
        // std::out_of_range is also a std::logic_error, so the message below is what tells this
        // failure from a missing id.
        FAIL() << "own base";
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(), "baseID 不能是自己, id:2, Cars!!!");
    }

    Cars orphan({{1, {{"baseID", 7}, {"a", 1}}}});
    orphan.init();
    EXPECT_EQ(orphan.logged, (std::vector<std::string>{"找不到templateID:\t7"}));
    // The three fields are baseID, a and id. A base that can't be found is logged and not thrown,
    // and the record still gets its id and its hook.
    EXPECT_EQ(orphan.getTemplate(1)->size(), 3u);
    EXPECT_EQ(orphan.hooked, (std::vector<double>{1}));
}

TEST(Template, ALoopOfBasesEnds) {
    // Record 1 starts and needs 2, which needs 1 again. 2 takes a from the unfinished 1 and
    // finishes first; then 1 takes b from 2.
    Cars cars({{1, {{"baseID", 2}, {"a", 1}}}, {2, {{"baseID", 1}, {"b", 2}}}});
    cars.init();
    // 1 is reached again while resolving 2 and gives the fields it has then.
    EXPECT_EQ(cars.getTemplate(2)->get("a"), Value(1));
    EXPECT_EQ(cars.getTemplate(1)->get("b"), Value(2));
    EXPECT_EQ(cars.hooked, (std::vector<double>{2, 1}));
}

TEST(Template, TraitsInheritInTheirOwnTableWithoutHook) {
    Cars cars({});
    Table traits;
    TablePtr root = Table::make();
    root->set("power", 3);
    TablePtr fast = Table::make();
    fast->set("baseID", 8);
    traits.set(0, Value(root));
    traits.set(1, Value(fast));
    // The base 8 doesn't exist, so nothing is inherited. Record 0 isn't used in its place, which
    // is why the root still has no id.
    cars.initTraitsInherit(traits, 1, fast);
    EXPECT_EQ(fast->get("id"), Value(1));
    EXPECT_FALSE(root->has("id"));
    EXPECT_FALSE(fast->has("power"));
    EXPECT_EQ(cars.logged, (std::vector<std::string>{"找不到TraitID:\t8"}));
    fast->erase("baseID");
    // With baseID gone the trait falls back to record 0, which gets its own id on the way. The
    // earlier call doesn't keep the trait from being resolved again.
    cars.initTraitsInherit(traits, 1, fast);
    EXPECT_EQ(fast->get("power"), Value(3));
    EXPECT_EQ(root->get("id"), Value(0));
    EXPECT_TRUE(cars.hooked.empty());
}

TEST(Template, ClassesAreFoundByModulePath) {
    const auto echo = [](const std::string& path) { return path; };
    // The echo returns the path it is asked for, so the result shows the path itself: the bare
    // name without a folder, otherwise folder, dot and name.
    EXPECT_EQ(Cars({}).getClass("Racer", echo), "Racer");
    EXPECT_EQ(Cars({}, "Skills").getClass("Racer", echo), "Skills.Racer");
}

}  // namespace
}  // namespace cm
