"""The ending the script tests share: each failure on a line of its own, and
the exit status."""


def finish(failures):
    """Prints the failures; 1 when there is any, else 0."""
    for failure in failures:
        print(failure)
    return 1 if failures else 0
