// Reports of failed calls that the run goes on after (a folder the tree cannot read).
#pragma once

// "text: description of the last error". On standard error, as rt_perror writes it; while
// colour output is drawn on the screen that standard error shows on, as a line of that
// output in the screen's own colours instead, since a line written beside the console would
// move what the screen shows under the console's picture of it (the title pushed off, the
// footer overwritten). Standard error redirected away from the screen gets the report.
void put_report(const char* text);
