// Every heap allocation the benchmark program makes, counted by its own
// operator new (allocation_count.cpp).
#pragma once

long long GxBenchAllocationCount();
