// The benchmarks run the program and the simulated line in one process, the line's
// thread standing for the serial hardware. Kept on one processor, each hand-over
// between the two is a plain context switch. Spread over two, each one is an
// inter-processor wake-up, which on a virtual machine costs from tens to hundreds of
// microseconds (several per cent of a 4.7 ms exchange at 38400 baud) that a real serial
// port does not add: the figures would measure the test rig, not the program.
#pragma once

#include <cstdio>
#include <sched.h>

inline void keepOnOneProcessor()
{
    int cpu = sched_getcpu();
    if (cpu < 0) cpu = 0;
    cpu_set_t set;
    CPU_ZERO(&set);
    CPU_SET(cpu, &set);
    // Threads started afterwards (the simulator's) inherit the mask.
    if (sched_setaffinity(0, sizeof set, &set) == 0)
        std::printf("program and simulated line kept on processor %d\n", cpu);
    else
        std::printf("could not keep the program and the simulated line on one processor\n");
}
