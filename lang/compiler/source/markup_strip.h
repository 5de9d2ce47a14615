// Reduces marked-up text to its plain characters, in place. Neither decodes escapes or entities.
#pragma once

// Answers the new length, or 0 for a text that is not RTF and so stays as it is.
int rtf2txt(char* text);

// Keeps what lies outside the tags, from the start of the body if there is one.
void html2txt(char* text);
