#pragma once

// A panel that sums up the syntax of regular expressions.
void showRegularExpressionsHelpPanel();
