// Test helper: a directory-search service that delivers a fixed list and may fail part way.
#pragma once

#include "directory_search.hpp"

#include <string>
#include <vector>

namespace zento::testing {

class FakeDirectory final : public DirectorySearch {
public:
    std::vector<std::string> names;
    ListingEnd end = ListingEnd::COMPLETE;
    std::vector<std::string> asked;  // the directories listed, in order

    ListingEnd list(std::string_view directory, NameSink& sink) override {
        asked.emplace_back(directory);
        for (const auto& entry_name : names) sink.name(entry_name);
        return end;
    }
};

}  // namespace zento::testing
