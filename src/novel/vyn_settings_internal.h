// The player's settings as the novel module reads them, at each use.
#pragma once

class GxUserConfigBase;

// The core's user settings, or their defaults while it has none.
const GxUserConfigBase& VynUserConfig();
