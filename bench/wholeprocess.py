"""What the benchmarks of whole processes share: the programs of a build and the timing of runs."""

import os
import resource
import subprocess
import sys
import time


def programs(build, *names):
    """The paths of the programs `names` in the build's bin folder; exits when one is missing."""
    paths = [os.path.join(build, "bin", name) for name in names]
    for program in paths:
        if not os.access(program, os.X_OK):
            sys.exit(f"{program} is missing; build first (scripts/build)")
    return paths


def timed(command, env=None, before=None):
    """The wall time and the processor time (user, system) of one run of `command`, in seconds;
    `before` runs first, untimed."""
    if before:
        before()
    usage = resource.getrusage(resource.RUSAGE_CHILDREN)
    start = time.perf_counter()
    subprocess.run(command, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True,
                   env=env)
    wall = time.perf_counter() - start
    after = resource.getrusage(resource.RUSAGE_CHILDREN)
    return wall, after.ru_utime - usage.ru_utime, after.ru_stime - usage.ru_stime


def best_of(runs, command, env=None, before=None):
    """(wall, user, system) of the fastest of `runs` runs of `command`."""
    return min((timed(command, env, before) for _ in range(runs)), key=lambda t: t[0])
