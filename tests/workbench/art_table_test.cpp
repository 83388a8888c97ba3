// The document's art table: copies share their objects until one of them writes, across the
// boundaries of the table's pages too, and the differences between two tables are exactly the
// art one of them wrote, added or removed.
#include "model/document.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace cwtest {
namespace {

// Ids on both sides of page boundaries, a page left empty (192 to 255) and one further on.
const std::vector<wb::ArtId> kIds = {1, 2, 63, 64, 65, 127, 128, 130, 260};

wb::ArtTable tableOf(const std::vector<wb::ArtId>& ids) {
    wb::ArtTable table;
    for (wb::ArtId id : ids) {
        wb::Art art;
        art.id = id;
        art.name = "art " + std::to_string(id);
        table.insert(std::move(art));
    }
    return table;
}

std::vector<wb::ArtId> idsOf(const wb::ArtTable& table) {
    std::vector<wb::ArtId> ids;
    for (const auto& [id, art] : table) {
        EXPECT_EQ(art.id, id);
        ids.push_back(id);
    }
    return ids;
}

std::vector<wb::ArtId> differences(const wb::ArtTable& a, const wb::ArtTable& b) {
    std::vector<wb::ArtId> ids;
    forEachDifference(a, b, [&](wb::ArtId id, const wb::Art* x, const wb::Art* y) {
        EXPECT_NE(x, y);
        ids.push_back(id);
        return true;
    });
    return ids;
}

TEST(ArtTable, ACopySharesEveryObjectUntilItWritesOne) {
    const wb::ArtTable original = tableOf(kIds);
    wb::ArtTable copy = original;
    EXPECT_TRUE(differences(original, copy).empty());
    for (wb::ArtId id : kIds) EXPECT_EQ(copy.find(id), original.find(id));

    const wb::Art* before = copy.find(64);
    copy.at(64).name = "written";
    EXPECT_EQ(original.at(64).name, "art 64");
    EXPECT_EQ(original.find(64), before);
    EXPECT_NE(copy.find(64), before);
    // Its neighbours on the same page stay shared, and a second write does not clone again.
    EXPECT_EQ(copy.find(65), original.find(65));
    wb::Art* written = copy.edit(64);
    EXPECT_EQ(copy.edit(64), written);
    EXPECT_EQ(differences(original, copy), std::vector<wb::ArtId>{64});
    EXPECT_EQ(differences(copy, original), std::vector<wb::ArtId>{64});
}

// Marking art selected writes the mark beside it: the object stays shared with every copy, and
// only the walk that looks at marks sees the change.
TEST(ArtTable, AMarkIsWrittenBesideTheArtWhichStaysShared) {
    const wb::ArtTable original = tableOf(kIds);
    wb::ArtTable copy = original;
    for (wb::ArtId id : kIds) copy.editMark(id).bits = CW_ATTR_SELECTED;
    EXPECT_TRUE(differences(original, copy).empty());
    for (wb::ArtId id : kIds) {
        EXPECT_EQ(copy.find(id), original.find(id));
        EXPECT_EQ(original.mark(id).bits, 0);
    }
    std::vector<wb::ArtId> marked;
    forEachMarkDifference(original, copy, [&](wb::ArtId id) {
        marked.push_back(id);
        return true;
    });
    EXPECT_EQ(marked, kIds);
    // A removed object's mark goes with it; an id without art has the empty mark.
    copy.erase(64);
    EXPECT_EQ(copy.mark(64), wb::SelectionMark{});
    EXPECT_EQ(copy.mark(1000), wb::SelectionMark{});
    EXPECT_THROW(copy.editMark(64), std::out_of_range);
}

TEST(ArtTable, RemovingAndAddingInACopyLeavesTheOriginalAlone) {
    const wb::ArtTable original = tableOf(kIds);
    wb::ArtTable copy = original;
    EXPECT_TRUE(copy.erase(63));
    EXPECT_TRUE(copy.erase(130));
    EXPECT_FALSE(copy.erase(130));
    EXPECT_FALSE(copy.erase(200));
    wb::ArtTable added = tableOf({3, 300});
    copy.insert(added.at(3));
    copy.insert(added.at(300));

    EXPECT_EQ(idsOf(original), kIds);
    EXPECT_EQ(original.size(), kIds.size());
    EXPECT_EQ(idsOf(copy), (std::vector<wb::ArtId>{1, 2, 3, 64, 65, 127, 128, 260, 300}));
    EXPECT_EQ(copy.size(), 9u);
    EXPECT_EQ(copy.count(63), 0u);
    EXPECT_EQ(original.count(63), 1u);
    EXPECT_EQ(differences(original, copy), (std::vector<wb::ArtId>{3, 63, 130, 300}));
}

TEST(ArtTable, MissingAndTakenIdsAreRefused) {
    wb::ArtTable table = tableOf({5});
    EXPECT_EQ(table.find(6), nullptr);
    EXPECT_EQ(table.find(100000), nullptr);
    EXPECT_EQ(table.edit(6), nullptr);
    EXPECT_THROW(table.at(6), std::out_of_range);
    EXPECT_THROW(std::as_const(table).at(6), std::out_of_range);
    wb::Art again;
    again.id = 5;
    EXPECT_THROW(table.insert(again), std::invalid_argument);
    again.id = 0;
    EXPECT_THROW(table.insert(again), std::invalid_argument);
    EXPECT_EQ(table.size(), 1u);
    EXPECT_TRUE(idsOf(wb::ArtTable{}).empty());
}

}  // namespace
}  // namespace cwtest
