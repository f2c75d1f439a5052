#pragma once

// The structure and content a company database must have for this program,
// brought up to date step by step from the version it was made with. Every
// step runs on every database type, in one transaction with the new version.

// The oldest DB_VERSION a company can be upgraded from.
inline constexpr int OldestUpgradableVersion = 18;

// The internal accounts a company keeps its dimensions in: the setting that
// names each one and the name it gets when the company has none.
struct TDimensionSlot {
    int Slot;                 // 1 cost centre, 2 cost unit, 3 project
    const char* Name;
};
inline constexpr TDimensionSlot DimensionSlots[] = {{1, "Kostnadsställe"}, {2, "Kostnadsbärare"}, {3, "Projekt"}};

// Runs the steps from `fromVersion` up to the version this program expects and
// stamps it; raises when a step fails, and then nothing of it is stored.
void UpgradeDatabase(int fromVersion);
