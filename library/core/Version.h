// The tool's version text, shown in the about box and at the head of each day's upgrade log.
#pragma once

const wchar_t* GetUpvantaVersion();
