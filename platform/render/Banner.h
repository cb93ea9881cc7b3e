#pragma once
// A message across the top of the screen over everything (a live reload's load error): white
// text, wrapped at spaces (or anywhere in a word too long for a line), on a dark red band.
#include <string>

struct RenderList;

void AddBanner(RenderList& out, const std::string& text);
