// The style sheet and the script of the nodelist page, written into it.
#pragma once

extern const char kHtmlPageStyle[];
extern const char kHtmlPageScript[];
