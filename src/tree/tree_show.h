// The tree display: a framed table with a heading, one or two lines per directory
// with its branches and four sizes, and the drive's space below.
#pragma once
#include <stddef.h>
#include <stdint.h>

#include "rt/glyphs.h"
#include "tree/tree_node.h"

constexpr unsigned TREE_PREFIX_LIMIT = 49;   // branch characters a line can carry
// The branch characters of the current line as text: up to TREE_PREFIX_LIMIT glyphs.
extern char tree_prefix[TREE_PREFIX_LIMIT * unsigned{GLYPH_TEXT_CAP} + 1];

void show_tree(void);
void tree_heading(void);
// The lines of the nodes of list and of everything below them, the list at level
// tree_depth; drawn without recursion, so any depth costs heap only.
void tree_lines(tree_node* list);
void tree_footer(void);

// Appends the text of one code page 437 glyph to text (cap bytes, *used in use).
void append_glyph(char* text, size_t cap, size_t* used, uint8_t code);
