// The levels of a tree walk in a heap block that doubles when it is full.
#include "tree/tree_walk.h"

#include "rt/rt.h"
#include "run/exit.h"

namespace {

enum : uint16_t {
    FIRST_ROOM = 16,        // levels of a new walk: most trees never grow the block
    ROOM_LIMIT = 0xFFFF,    // the most levels a 16-bit depth can count
};

tree_level* new_levels(uint16_t room) {
    void* block = rt_alloc(sizeof(tree_level) * room);
    if (!block) exit_program(EXIT_NO_MEMORY, nullptr);
    return static_cast<tree_level*>(block);
}

void grow(tree_walk* walk) {
    if (walk->room == ROOM_LIMIT) exit_program(EXIT_NO_MEMORY, nullptr);
    uint16_t room = walk->room > ROOM_LIMIT / 2 ? uint16_t{ROOM_LIMIT} : static_cast<uint16_t>(walk->room * 2);
    tree_level* levels = new_levels(room);
    rt_memcpy(levels, walk->levels, sizeof(tree_level) * walk->depth);
    rt_free(walk->levels);
    walk->levels = levels;
    walk->room = room;
}

}  // namespace

void walk_start(tree_walk* walk, tree_node* top) {
    walk->levels = new_levels(FIRST_ROOM);
    walk->room = FIRST_ROOM;
    walk->depth = 1;
    walk->levels[0].node = top;
    walk->levels[0].mark = 0;
}

void walk_end(tree_walk* walk) {
    rt_free(walk->levels);
    walk->levels = nullptr;
    walk->depth = 0;
    walk->room = 0;
}

tree_level* walk_current(tree_walk* walk) { return &walk->levels[walk->depth - 1]; }

tree_level* walk_parent(tree_walk* walk) {
    return walk->depth > 1 ? &walk->levels[walk->depth - 2] : nullptr;
}

void walk_down(tree_walk* walk, tree_node* node) {
    if (walk->depth == walk->room) grow(walk);
    tree_level* level = &walk->levels[walk->depth++];
    level->node = node;
    level->mark = 0;
}

void walk_up(tree_walk* walk) { --walk->depth; }

tree_node* walk_next(tree_walk* walk) {
    tree_level* level = walk_current(walk);
    if (level->node->child) {
        walk_down(walk, level->node->child);   // the block may have moved
        return walk_current(walk)->node;
    }
    for (;;) {
        level = walk_current(walk);
        if (level->node->next) {
            level->node = level->node->next;
            level->mark = 0;
            return level->node;
        }
        if (walk->depth == 1) return nullptr;
        walk_up(walk);
    }
}
