#pragma once

// The Select Options menu: keywords, recipe codes or text search.
void showSelectOptions();
