"""The Python sessions of README.md and of the package's README, run as doctests in the folder
of the example they use, so that what they show is what the package does."""

import doctest
import os
import re
import unittest
import warnings

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
EXAMPLE = os.path.join(ROOT, "examples", "bank-export-csv")


def section(path, title):
    with open(path, encoding="utf-8") as file:
        text = file.read()
    found = re.search(rf"^## {re.escape(title)}\n(.*?)(?=^## |\Z)", text, re.M | re.S)
    if not found:
        raise AssertionError(f"{path} has no section {title!r}")
    return found.group(1)


class Sessions(unittest.TestCase):
    def test_sessions_show_what_the_package_does(self):
        readmes = [(os.path.join(ROOT, "README.md"), ["From Python", "On a Dask cluster"]),
                   (os.path.join(ROOT, "python", "README.md"), ["A first frame"])]
        here = os.getcwd()
        os.chdir(EXAMPLE)
        try:
            for path, titles in readmes:
                for title in titles:
                    with self.subTest(readme=path, section=title):
                        test = doctest.DocTestParser().get_doctest(
                            section(path, title), {}, title, path, 0)
                        self.assertTrue(test.examples, "no session in the section")
                        runner = doctest.DocTestRunner(optionflags=doctest.ELLIPSIS)
                        with warnings.catch_warnings():
                            warnings.simplefilter("error")
                            runner.run(test)
                        self.assertEqual(runner.summarize(verbose=False).failed, 0)
        finally:
            os.chdir(here)


if __name__ == "__main__":
    unittest.main()
