// The three layouts of a non-empty listing, each writing header, cells and footer.
#pragma once

void show_across(void);         // row by row
void show_down(void);           // column by column, the default
void show_by_extension(void);   // names grouped under their extension
