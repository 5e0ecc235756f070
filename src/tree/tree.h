// Tree mode: the tree below each target specification, scanned, sorted and drawn.
#pragma once

void tree_list(void);
