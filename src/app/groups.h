// The listing's driver: the tree, or the groups of specifications one after another,
// each read into the file list, sorted and shown.
#pragma once

// The tree of the first specification in tree mode; else every group of specifications
// that share one directory, with a blank line after each where there are several.
void list_specs(void);
// Reads the current group's specifications into the list, removes the excluded entries,
// sorts the list and shows it.
void read_directory(void);
