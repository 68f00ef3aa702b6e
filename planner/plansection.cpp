/*
 * Lists a resolved feed chain's line sections and sets a plan's inputs to scan one of them,
 * carrying the rest of the chain before and after it.
 */
#include "planner/plansection.h"

namespace varnok {

std::vector<PlanSection> PlanSections(const FeedChain &chain) {
    std::vector<PlanSection> sections;
    for (std::size_t i = 0; i < chain.size(); ++i)
        if (const auto *l = std::get_if<ChainLine>(&chain[i]))
            sections.push_back({i, l->main ? std::string("main line (LENGTH)") : ChainElementName(chain[i]), l->main});
    return sections;
}

void ScanSection(PlanInputs &in, const FeedChain &chain, std::size_t element) {
    in.before.clear();
    in.after.clear();
    // With fewer than two elements, `before` and `after` stay empty and `in.line` is untouched.
    if (chain.size() < 2) return;
    std::size_t k = element;
    const auto *section = k < chain.size() ? std::get_if<ChainLine>(&chain[k]) : nullptr;
    // An element out of range, or one that is not a line, falls back to the main line; with no
    // main line, nothing is carried.
    if (!section) {
        for (k = 0; k < chain.size(); ++k)
            if (const auto *l = std::get_if<ChainLine>(&chain[k]); l && l->main) break;
        if (k == chain.size()) return;
        section = &std::get<ChainLine>(chain[k]);
    }
    // The main line's figures are left as `in.line` already holds them.
    if (!section->main) in.line = section->line;
    // The lines around it are resolved already: each compared and carried
    // with its own figures.
    const auto plain = [](ChainElement e) {
        // Carried copies have `main` cleared, so none of them is taken for the line being scanned.
        if (auto *l = std::get_if<ChainLine>(&e)) l->main = false;
        return e;
    };
    for (std::size_t i = 0; i < k; ++i) in.before.push_back(plain(chain[i]));
    for (std::size_t i = k + 1; i < chain.size(); ++i) in.after.push_back(plain(chain[i]));
}

} // namespace varnok
